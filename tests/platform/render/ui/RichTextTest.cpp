/*
 * Checks how marked-up text is split into runs of text and sprites, each with its own size and
 * vertical offset, and how UTF-8 is decoded. Each parse case compares the whole list of runs, so a
 * wrong split fails as much as a wrong style.
 */
#include "platform/render/ui/RichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RichTextRun; inside the unnamed namespace below it would not be found, and failures would print
// less readably.
void PrintTo(const RichTextRun& run, std::ostream* out) {
    *out << (run.kind == RichTextRun::Kind::Sprite ? "sprite '" : "text '") << run.text << "' size " << run.size
         << " voffset " << run.verticalOffset;
}

namespace {

using Kind = RichTextRun::Kind;

struct ParseCase {
    const char* name;
    const char* source;
    std::vector<RichTextRun> expected;
};

// Percentages in the cases are taken from this size, so 200% is 80.
constexpr float kBase = 40;

// The defaults are the base size and no offset, so a case spells out only what its tags change.
RichTextRun T(const char* text, float size = kBase, float offset = 0) { return {Kind::Text, text, size, offset}; }
RichTextRun S(const char* name, float size = kBase, float offset = 0) { return {Kind::Sprite, name, size, offset}; }

class RichTextParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParseTest, SplitsIntoStyledRuns) {
    std::vector<RichTextRun> runs;
    ParseRichText(GetParam().source, kBase, runs);
    EXPECT_EQ(runs, GetParam().expected) << GetParam().source;
}

// A percentage refers to the base even inside another size: 25% within size 50 is 10, not 12.5. A
// tag that is unknown, has a bad value or closes nothing stays in the text, and does not split the
// run around it, so a</size>b is one run.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParseTest,
    testing::Values(
        ParseCase{"Plain", "关卡 3", {T("关卡 3")}},
        ParseCase{"SizeInPixels", "a<size=20>b</size>c", {T("a"), T("b", 20), T("c")}},
        ParseCase{"SizeInPercentOfBase", "<size=200%>x</size>", {T("x", 80)}},
        ParseCase{"NestedPercentIsOfBaseNotParent", "<size=50><voffset=10>a<size=25%>b</size></voffset>c</size>",
                  {T("a", 50, 10), T("b", 10, 10), T("c", 50)}},
        ParseCase{"InnermostVoffsetApplies", "<voffset=5>a<voffset=-3>b</voffset>c</voffset>d",
                  {T("a", kBase, 5), T("b", kBase, -3), T("c", kBase, 5), T("d")}},
        ParseCase{"SpriteNameQuoted", "<sprite name=\"Coin\">", {S("Coin")}},
        ParseCase{"SpriteNameBare", "<sprite name=Coin>", {S("Coin")}},
        ParseCase{"SpriteShort", "<sprite=Coin>", {S("Coin")}},
        ParseCase{"SpriteShortQuoted", "<sprite=\"Coin\"> 12", {S("Coin"), T(" 12")}},
        ParseCase{"SpriteTakesTheSize", "x<size=20><sprite=Gem></size>", {T("x"), S("Gem", 20)}},
        ParseCase{"EmptySpriteIsLiteral", "<sprite=>", {T("<sprite=>")}},
        ParseCase{"UnknownTagsLiteral", "<b>bold</b>", {T("<b>bold</b>")}},
        ParseCase{"BadValueLiteral", "<size=abc>x", {T("<size=abc>x")}},
        ParseCase{"ZeroSizeLiteral", "<size=0>x", {T("<size=0>x")}},
        ParseCase{"UnclosedLastsToTheEnd", "<size=20>tail", {T("tail", 20)}},
        ParseCase{"CloseWithNothingOpenLiteral", "a</size>b", {T("a</size>b")}},
        ParseCase{"StrayBracketBeforeATag", "1 < 2 <size=20>x", {T("1 < 2 "), T("x", 20)}},
        ParseCase{"BracketNeverClosed", "a<size=20", {T("a<size=20")}},
        ParseCase{"TagsAroundCjk", "等级 <size=60>{0}</size>", {T("等级 "), T("{0}", 60)}},
        ParseCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RichTextUtf8Test, DecodesAndReplacesMalformedBytes) {
    const std::string_view text = "a\xE5\x85\xB3\xFF\xE5";  // 'a', 关, a stray byte, a cut-off lead
    std::size_t at = 0;
    std::vector<char32_t> decoded;
    while (at < text.size()) decoded.push_back(NextCodepoint(text, at));
    // The six bytes give four characters, with at going through 1, 4, 5 and 6. A malformed byte
    // becomes U+FFFD and still moves at forward; otherwise the loop would never end.
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', U'关', 0xFFFD, 0xFFFD}));
}

}  // namespace
