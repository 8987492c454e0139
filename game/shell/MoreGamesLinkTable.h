#pragma once
// The promotional links dialog's table: 20 areas and the web address each
// opens.
#include <array>
#include <string>

#include "core/Geometry.h"

namespace game {

struct MoreGamesLinkTable {
    static constexpr int kLinkCount = 20;

    // Empty areas and addresses.
    void Init();
    // Lets go of the addresses.
    void Destroy();

    std::array<bf::CRect, kLinkCount> m_Areas;
    std::array<std::u16string, kLinkCount> m_Links;
};

} // namespace game
