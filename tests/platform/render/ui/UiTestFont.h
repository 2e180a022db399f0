#pragma once
#include "platform/render/ui/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The UI font, read once for the whole test run (it is a 5 MB file); nullptr when it is not installed.
inline const Font* UiTestFont() {
    static const std::unique_ptr<Font> font = [] {
        std::string error;
        return Font::LoadUiFont({}, error);
    }();
    return font.get();
}

// Tests that need real glyphs; skipped on a machine without the font.
class WithUiFont : public testing::Test {
protected:
    void SetUp() override {
        if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    }
    const Font& font() const { return *UiTestFont(); }
};
