#pragma once
// Process-wide constants of the game, constructed before the program entry.
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"
#include "game/profile/ShakeParams.h"

namespace bf {

// The cut-scene player's text colour when emphasised.
extern const CColor g_CutsceneCaptionColor;
// Position offsets: x from the design's horizontal centre, y from its bottom.
extern const CPoint g_HogPanelOffset;
extern const CPoint g_InventoryOffset;
// The inventory's visible strip width; the inventory recomputes it from its
// cell gap (InventoryStripWidth).
extern int g_InventoryStripWidth;
// Sound type names.
extern const CFixedString<char, 88> g_TakeItemSoundHog;
extern const CFixedString<char, 88> g_TakeItemSound;
extern const CFixedString<char, 88> g_PanelClickSound;
extern const CFixedString<char, 88> g_RotateSound;
extern const CFixedString<char, 88> g_KeyMoveSound;
extern const CFixedString<char, 88> g_SwitchUpSound;
extern const CFixedString<char, 88> g_SwitchDownSound;
// The item-name label over inventory cells.
extern const CInsets g_ItemLabelPadding;
extern const CColor g_ItemLabelColor;
// The panel's text bubble.
extern const CInsets g_BubbleTextMargins;
// The draw-attention scene effect.
extern const CFixedString<char, 88> g_DrawAttentionEffectName;
// The default scene-shake template. Its ranges reseed the random generator
// while it is constructed, so the time manager exists before the program entry.
extern const CShakeParams g_ShakeDefault;

// The strip width before the inventory recomputes it.
constexpr int kInventoryStartStripWidth = 20 * 6 + 672;

// The gap between inventory cells from the strip's offset:
// (2 x |offset x| - 792) / 7, in integer arithmetic.
int InventoryCellGap(const CPoint& offset);
// The visible strip width for a cell gap: 6 x gap + 682.
int InventoryStripWidth(int cellGap);

} // namespace bf
