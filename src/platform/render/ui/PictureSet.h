#pragma once
#include "platform/render/ui/UiTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Where a named picture is: a texture (by content picture name) and the part of it to show.
struct PictureRef {
    std::string_view texture;  // content picture name, <content>/textures/<texture>.png
    UiRect uv{0, 0, 1, 1};     // normalised, v down
    float aspect = 1;          // width over height
};

// The pictures that <sprite> tags and icon names draw: either named sub-rectangles of one texture
// (an icon sheet), or loose files where every name is a picture of its own.
class PictureSet {
public:
    // Every name is <content>/textures/<name>.png, shown whole; square unless SetAspect says otherwise.
    static PictureSet LooseFiles();
    // Named rectangles of one sheet, `sheetWidth` x `sheetHeight` pixels.
    static PictureSet Sheet(std::string textureName, int sheetWidth, int sheetHeight);

    // On a sheet: the rectangle in pixels, origin top-left. For loose files the rectangle is ignored.
    void Add(std::string name, int x, int y, int width, int height);
    void SetAspect(std::string name, float aspect);

    // Nothing for a name a sheet does not have. A loose-file result views `name`: use it before
    // `name` goes away.
    std::optional<PictureRef> Find(std::string_view name) const;

private:
    struct Entry {
        UiRect uv{0, 0, 1, 1};
        float aspect = 1;
    };
    bool loose = true;
    std::string sheet;
    float sheetWidth = 1, sheetHeight = 1;
    std::map<std::string, Entry, std::less<>> entries;
};
