#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// One styled piece of a rich-text string.
struct RichTextRun {
    enum class Kind : uint8_t { Text, Sprite };
    Kind kind = Kind::Text;
    std::string_view text;     // UTF-8 to draw, or the sprite's picture name; a view into the source
    float size = 0;            // pixels
    float verticalOffset = 0;  // pixels, up positive

    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// Splits `text` into runs, reusing the storage of `runs`.
//
// Tags: <size=N> (pixels) or <size=N%> (of `baseSize`) up to </size>; <voffset=N> up to </voffset>
// (the innermost one applies, they do not add up); <sprite=Name>, <sprite="Name">, <sprite name=Name>
// and <sprite name="Name">. A tag left open lasts to the end. Anything else in angle brackets,
// a closing tag with nothing open, or a value that is not a number is drawn as it is written, so a
// typo shows on screen instead of swallowing text.
void ParseRichText(std::string_view text, float baseSize, std::vector<RichTextRun>& runs);

// Decodes the UTF-8 character at `at` and moves past it; malformed bytes read as U+FFFD, one byte each.
char32_t NextCodepoint(std::string_view text, std::size_t& at);
