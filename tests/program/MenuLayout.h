#pragma once
// What the whole-program suites read of the demo's main-menu layout and how
// they compare captured pixels with the pictures the demo draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bf::test {

struct Button {
    int x = 0, y = 0;                   // where the picture is drawn
    int left = 0, top = 0, width = 0, height = 0; // the rectangle that takes clicks
    std::string def, sel;               // the pictures' texture ids
};

inline std::string Attribute(const std::string& text, size_t from, const std::string& name)
{
    const size_t at = text.find(name + "=\"", from);
    if (at == std::string::npos)
        return "";
    const size_t begin = at + name.size() + 2;
    return text.substr(begin, text.find('"', begin) - begin);
}

// The button with that id in the demo's layout file.
inline Button LayoutButton(const std::string& layout, const std::string& id)
{
    const size_t at = layout.find("id=\"" + id + "\"");
    Button b;
    if (at == std::string::npos ||
        std::sscanf(Attribute(layout, at, "pos").c_str(), "%d %d", &b.x, &b.y) != 2 ||
        std::sscanf(Attribute(layout, at, "rect").c_str(), "%d %d %d %d", &b.left, &b.top, &b.width, &b.height) != 4)
        ADD_FAILURE() << "no layout for " << id;
    b.def = Attribute(layout, at, "def");
    b.sel = Attribute(layout, at, "sel");
    return b;
}

// The largest difference of the red, green and blue of two 0xRRGGBB values.
inline int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

} // namespace bf::test
