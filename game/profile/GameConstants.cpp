/*
 * Defines shared values for the item panels, captions, sounds and shaking, and the arithmetic that
 * ties the inventory strip's width to the gap between its cells.
 */
#include "game/profile/GameConstants.h"

#include <cstdint>
#include <cstdlib>

namespace bf {

const CColor g_CutsceneCaptionColor = CColor::FromArgb(0xFFE6733Cu);
const CPoint g_HogPanelOffset(-404, -135);
const CPoint g_InventoryOffset(-404, -135);
// Unlike its neighbours this is not const: it holds the starting width until other code assigns a
// new one.
int g_InventoryStripWidth = kInventoryStartStripWidth;
const CFixedString<char, 88> g_TakeItemSoundHog("take_item");
const CFixedString<char, 88> g_TakeItemSound("take_item");
const CFixedString<char, 88> g_PanelClickSound("click");
const CInsets g_ItemLabelPadding(10, 10, 10, 15);
const CColor g_ItemLabelColor = CColor::FromArgb(0xFFFFFFFFu);
const CInsets g_BubbleTextMargins(45, 2, 45, 37);
const CFixedString<char, 88> g_RotateSound("37_rotate_cyrcle");
const CFixedString<char, 88> g_KeyMoveSound("16_key_move");
const CFixedString<char, 88> g_SwitchUpSound("swich_Up");
const CFixedString<char, 88> g_SwitchDownSound("swich_down");
const CFixedString<char, 88> g_DrawAttentionEffectName("DrawAttention");
const CShakeParams g_ShakeDefault;

int InventoryCellGap(const CPoint& offset)
{
    // Wide enough for the absolute value of any int.
    const int64_t distance = std::llabs(static_cast<int64_t>(offset.x));
    // Twice the distance less the starting strip width is split into seven parts, and the integer
    // division drops the remainder. Doubling in 64 bits cannot overflow.
    return static_cast<int>((2 * distance - kInventoryStartStripWidth) / 7);
}

int InventoryStripWidth(int cellGap)
{
    // Grows by 6 for each pixel of gap: a gap of 10 gives 742.
    return 6 * cellGap + 682;
}

} // namespace bf
