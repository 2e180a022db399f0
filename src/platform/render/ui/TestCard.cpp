/*
 * Issues a fixed series of draw calls at hard-coded canvas positions, starting with the panel and
 * going on to the title, coin, bar and ring that lie on it. It keeps no state between calls. The
 * coin and percentage text styles are copies of the title's with a few fields changed, so an edit
 * to the title's style reaches them too.
 */
#include "platform/render/ui/TestCard.h"

#include "platform/render/ui/DrawList2D.h"

void DrawTestCard(DrawList2D& list, const Font& font) {
    const Color ink{1, 1, 1, 1};
    const Color gold{1.0f, 0.78f, 0.2f, 1};

    list.Rectangle({40, 60, 1000, 300}, {0.08f, 0.1f, 0.16f, 0.82f}, 48);

    TextStyle title;
    title.size = 72;
    title.color = ink;
    title.verticalAlign = TextVerticalAlign::Middle;
    list.Text(font, "关卡 3", {90, 90, 500, 100}, title);

    // The coin is drawn from shapes so the card looks right before any coin picture exists (a missing
    // picture draws as a white square).
    const UiRect coin{470, 104, 72, 72};
    list.Rectangle(coin, gold, coin.width / 2);
    list.Ring({coin.x + 12, coin.y + 12, coin.width - 24, coin.height - 24}, 6, 1, {0.8f, 0.55f, 0.1f, 1});
    TextStyle coins = title;
    coins.color = gold;
    // 60% of the title's 72 makes the inner text 43.2 pixels, raised by 8.
    list.Text(font, "12,345 <size=60%><voffset=8>收入</voffset></size>", {coin.Right() + 16, 90, 440, 100}, coins);

    const UiRect bar{90, 240, 720, 56};
    list.Rectangle(bar, {0.2f, 0.22f, 0.3f, 1}, 28);
    list.HorizontalFill(bar, 0.6f, {0.35f, 0.85f, 0.4f, 1}, {}, 28);
    TextStyle percent = title;
    percent.size = 40;
    percent.align = TextAlign::Centre;
    list.Text(font, "60%", bar, percent);

    const UiRect ring{860, 200, 140, 140};
    list.Ring(ring, 18, 1, {1, 1, 1, 0.18f});
    list.Ring(ring, 18, 0.25f, gold);
}
