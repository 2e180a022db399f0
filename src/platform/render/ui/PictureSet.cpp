/*
 * Maps picture names to a texture and the part of it to show. The factory that makes a set fixes
 * its mode: a loose set answers every name, a sheet only the names that have an entry.
 */
#include "platform/render/ui/PictureSet.h"

PictureSet PictureSet::LooseFiles() { return PictureSet(); }

PictureSet PictureSet::Sheet(std::string textureName, int sheetWidth, int sheetHeight) {
    PictureSet set;
    set.loose = false;
    set.sheet = std::move(textureName);
    // Add divides by these, so sizes of zero or less become 1.
    set.sheetWidth = static_cast<float>(sheetWidth > 0 ? sheetWidth : 1);
    set.sheetHeight = static_cast<float>(sheetHeight > 0 ? sheetHeight : 1);
    return set;
}

void PictureSet::Add(std::string name, int x, int y, int width, int height) {
    Entry entry;
    if (!loose) {
        entry.uv = {static_cast<float>(x) / sheetWidth, static_cast<float>(y) / sheetHeight,
                    static_cast<float>(width) / sheetWidth, static_cast<float>(height) / sheetHeight};
    }
    entry.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
    entries[std::move(name)] = entry;
}

void PictureSet::SetAspect(std::string name, float aspect) { entries[std::move(name)].aspect = aspect > 0 ? aspect : 1; }

std::optional<PictureRef> PictureSet::Find(std::string_view name) const {
    const auto it = entries.find(name);
    if (loose) return PictureRef{name, {0, 0, 1, 1}, it != entries.end() ? it->second.aspect : 1};
    if (it == entries.end()) return std::nullopt;
    // The texture name is a view of this set's own string, so the result must not outlive the set.
    return PictureRef{sheet, it->second.uv, it->second.aspect};
}
