/*
 * Splits tagged text into styled runs in one left-to-right scan, and decodes UTF-8 one character
 * at a time. ParseRichText keeps one stack for size and one for vertical offset, and their tops
 * style the text being read. A recognised tag ends the literal before it, while an unrecognised
 * one simply stays part of the literal. Runs are views into the source text, which must outlive
 * them.
 */
#include "platform/render/ui/RichText.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

// Deeper nesting than this is not something a designer writes; past it the innermost value is replaced.
constexpr std::size_t kMaxDepth = 16;

// The bottom value is the base style and stays in place as long as callers check CanPop before
// Pop.
class ValueStack {
public:
    explicit ValueStack(float bottom) { values[0] = bottom; }
    float Top() const { return values[depth]; }
    bool CanPop() const { return depth > 0; }
    // Fifteen pushes fill the array. A sixteenth overwrites the innermost value and leaves depth
    // alone, so one Pop then removes both.
    void Push(float value) {
        if (depth + 1 < kMaxDepth) ++depth;
        values[depth] = value;
    }
    // Call only when CanPop is true: depth is unsigned and would wrap below 0.
    void Pop() { --depth; }

private:
    std::array<float, kMaxDepth> values{};
    std::size_t depth = 0;
};

std::string_view Unquote(std::string_view value) {
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<float> ParseNumber(std::string_view value) {
    value = Unquote(value);
    float number = 0;
    const char* first = value.data();
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (!value.empty() && value.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, value.data() + value.size(), number);
    // The whole value must be used up: "12abc" stops at the a and is refused.
    if (error != std::errc() || end != value.data() + value.size() || first == end) return std::nullopt;
    return number;
}

// A length with an optional unit: "40", "40px" or "150%" (of `percentOf`).
std::optional<float> ParseLength(std::string_view value, float percentOf) {
    value = Unquote(value);
    if (value.ends_with('%')) {
        const std::optional<float> percent = ParseNumber(value.substr(0, value.size() - 1));
        if (!percent) return std::nullopt;
        // With percentOf 72, "60%" gives 43.2.
        return *percent * percentOf / 100;
    }
    if (value.ends_with("px")) value.remove_suffix(2);
    return ParseNumber(value);
}

std::optional<std::string_view> SpriteName(std::string_view tag) {
    std::string_view name;
    if (tag.starts_with("sprite="))
        name = tag.substr(7);
    else if (tag.starts_with("sprite name="))
        name = tag.substr(12);
    else
        return std::nullopt;
    name = Unquote(name);
    // Refusing spaces, quotes and equals signs means a tag with further attributes is not taken
    // for a sprite and is drawn as written.
    if (name.empty() || name.find_first_of(" \"'=") != std::string_view::npos) return std::nullopt;
    return name;
}

class RunWriter {
public:
    RunWriter(std::string_view source, std::vector<RichTextRun>& runs) : source(source), runs(runs) {}

    // Literal text merges into the previous run when it continues it in the source with the same style.
    void Text(std::size_t begin, std::size_t end, float size, float offset) {
        if (begin == end) return;
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            if (last.kind == RichTextRun::Kind::Text && last.size == size && last.verticalOffset == offset &&
                last.text.data() + last.text.size() == source.data() + begin) {
                last.text = std::string_view(last.text.data(), last.text.size() + (end - begin));
                return;
            }
        }
        runs.push_back({RichTextRun::Kind::Text, source.substr(begin, end - begin), size, offset});
    }
    void Sprite(std::string_view name, float size, float offset) {
        runs.push_back({RichTextRun::Kind::Sprite, name, size, offset});
    }

private:
    std::string_view source;
    std::vector<RichTextRun>& runs;
};

}  // namespace

void ParseRichText(std::string_view text, float baseSize, std::vector<RichTextRun>& runs) {
    runs.clear();
    RunWriter writer(text, runs);
    ValueStack sizes(baseSize);
    ValueStack offsets(0);

    std::size_t literalStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
            continue;
        }
        // A tag ends at the next '>' before any other '<'; otherwise this '<' is just a character.
        const std::size_t close = text.find_first_of("<>", at + 1);
        if (close == std::string_view::npos || text[close] != '>') {
            ++at;
            continue;
        }
        const std::string_view tag = text.substr(at + 1, close - at - 1);
        // Read before the tag changes the stacks, because these style the literal in front of it.
        const float size = sizes.Top();
        const float offset = offsets.Top();
        bool handled = true;
        // Set in the condition of the last known-tag branch, whose body is empty because the
        // sprite can be written only after the literal before it.
        std::optional<std::string_view> sprite;
        if (tag.starts_with("size=")) {
            // Percentages refer to baseSize, not the enclosing size, so 50% nested inside 50% is
            // still half of baseSize.
            const std::optional<float> value = ParseLength(tag.substr(5), baseSize);
            handled = value && *value > 0;
            if (handled) sizes.Push(*value);
        } else if (tag == "/size") {
            handled = sizes.CanPop();
            if (handled) sizes.Pop();
        } else if (tag.starts_with("voffset=")) {
            const std::optional<float> value = ParseLength(tag.substr(8), baseSize);
            handled = value.has_value();
            if (handled) offsets.Push(*value);
        } else if (tag == "/voffset") {
            handled = offsets.CanPop();
            if (handled) offsets.Pop();
        } else if ((sprite = SpriteName(tag))) {
        } else {
            handled = false;
        }
        // literalStart stays where it was, so the tag's characters go out with the surrounding
        // text.
        if (!handled) {
            at = close + 1;
            continue;
        }
        // For "a<size=20>b" at base 10, the tag is found at 1 and closes at 9: this writes "a" at
        // size 10, literalStart becomes 10, and the call after the loop writes "b" at size 20.
        writer.Text(literalStart, at, size, offset);
        if (sprite) writer.Sprite(*sprite, size, offset);
        at = close + 1;
        literalStart = at;
    }
    writer.Text(literalStart, text.size(), sizes.Top(), offsets.Top());
}

// The caller must make sure `at` is inside the text, since the lead byte is read unchecked.
char32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        ++at;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text costs only its first byte; the bytes after it are
    // then judged on their own.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so in E5 41 the letter A still comes out after the
        // U+FFFD.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E5 85 B3 goes from 5 to 0x145 to 0x5173.
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}
