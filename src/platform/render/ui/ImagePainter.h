#pragma once
#include "platform/render/ImageFile.h"
#include "platform/render/ui/TextLayout.h"
#include "platform/render/ui/UiTypes.h"

#include <string_view>

class Font;

// Flat rectangles and text painted into an image on the CPU, for pictures made without a GPU
// (reports, charts). Colours blend over what is there; text uses the same layout as the HUD.
class ImagePainter {
public:
    ImagePainter(int width, int height, Color background);

    void Rectangle(UiRect rect, Color color);
    void Text(const Font& font, std::string_view text, UiRect box, const TextStyle& style);

    const Image& Picture() const { return image; }

private:
    void Blend(int x, int y, Color color, float coverage);

    Image image;
    TextLayout layout;
};
