#pragma once
// The promotional links: up to 20 areas of the links picture, each with
// the web address it opens, in the order of the configuration file.
#include <array>
#include <string>

#include "core/Geometry.h"

namespace game {

struct MoreGamesLinkTable {
    static constexpr int kLinkCount = 20;

    // The address of the first area, in file order, that holds the point
    // (x <= px < x + width, y <= py < y + height), its index remembered;
    // empty, and the index -1, when none does.
    std::u16string HitTest(const bf::CPoint& point);

    std::array<bf::CRectF, kLinkCount> m_Areas;
    std::array<std::u16string, kLinkCount> m_Links;
    int m_Count = 0;
    int m_Hit = -1;
};

} // namespace game
