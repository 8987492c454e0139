#include "game/shell/GameConstants.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace bf::test {
namespace {

TEST(GameConstants, NamesOfSoundsAndEffects)
{
    const struct {
        const CFixedString<char, 88>* name;
        const char* text;
    } cases[] = {
        {&g_TakeItemSoundHog, "take_item"},        {&g_TakeItemSound, "take_item"},
        {&g_PanelClickSound, "click"},             {&g_RotateSound, "37_rotate_cyrcle"},
        {&g_KeyMoveSound, "16_key_move"},          {&g_SwitchUpSound, "swich_Up"},
        {&g_SwitchDownSound, "swich_down"},        {&g_DrawAttentionEffectName, "DrawAttention"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.name->Chars(), c.text);
        EXPECT_EQ(c.name->GetLength(), std::strlen(c.text)) << c.text;
    }
}

TEST(GameConstants, ColoursOffsetsAndInsets)
{
    const struct {
        const CColor* color;
        int alpha, red, green, blue;
    } colors[] = {
        {&g_CutsceneCaptionColor, 255, 230, 115, 60},
        {&g_ItemLabelColor, 255, 255, 255, 255},
    };
    for (const auto& c : colors) {
        EXPECT_EQ(c.color->alpha, c.alpha);
        EXPECT_EQ(c.color->red, c.red);
        EXPECT_EQ(c.color->green, c.green);
        EXPECT_EQ(c.color->blue, c.blue);
    }
    EXPECT_EQ(g_CutsceneCaptionColor.ToArgb(), 0xFFE6733Cu);

    for (const CPoint* offset : {&g_HogPanelOffset, &g_InventoryOffset}) {
        EXPECT_EQ(offset->x, -404);
        EXPECT_EQ(offset->y, -135);
    }

    const struct {
        const CInsets* insets;
        int left, top, right, bottom;
    } insets[] = {
        {&g_ItemLabelPadding, 10, 10, 10, 15},
        {&g_BubbleTextMargins, 45, 2, 45, 37},
    };
    for (const auto& c : insets) {
        EXPECT_EQ(c.insets->left, c.left);
        EXPECT_EQ(c.insets->top, c.top);
        EXPECT_EQ(c.insets->right, c.right);
        EXPECT_EQ(c.insets->bottom, c.bottom);
    }
}

TEST(GameConstants, DefaultShake)
{
    const CShakeParams& p = g_ShakeDefault;
    const struct {
        const CRandomRange* range;
        int min, max;
        const char* what;
    } ranges[] = {
        {&p.m_AmplitudeX, 10, 10, "horizontal amplitude"},
        {&p.m_AmplitudeY, 2, 2, "vertical amplitude"},
        {&p.m_RandomAddX, 15, 15, "horizontal addition"},
        {&p.m_RandomAddY, 15, 15, "vertical addition"},
        {&p.m_InitialDelay, 0, 0, "initial delay"},
        {&p.m_RepeatDelay, 2000, 3000, "repeat delay"},
        {&p.m_MainDuration, 100, 200, "main duration"},
        {&p.m_FadeTime, 1000, 1500, "fade time"},
    };
    for (const auto& c : ranges) {
        EXPECT_EQ(c.range->GetMin(), c.min) << c.what;
        EXPECT_EQ(c.range->GetMax(), c.max) << c.what;
    }
    EXPECT_EQ(p.m_Frequency.x, 30.0f);
    EXPECT_EQ(p.m_Frequency.y, 40.0f);
    EXPECT_FALSE(p.m_OneShot);
    EXPECT_EQ(p.m_ZoomInTime, 0);
    EXPECT_EQ(p.m_ZoomOutTime, 150);
}

TEST(GameConstants, InventoryFigures)
{
    // The strip starts at 792 wide; the inventory's offset gives a gap of 2
    // and so a visible strip of 694.
    EXPECT_EQ(kInventoryStartStripWidth, 792);
    EXPECT_EQ(g_InventoryStripWidth, 792);
    EXPECT_EQ(InventoryCellGap(g_InventoryOffset), 2);
    EXPECT_EQ(InventoryStripWidth(InventoryCellGap(g_InventoryOffset)), 694);

    const struct {
        int x;
        int gap;
    } gaps[] = {
        {-404, 2}, {404, 2},   // the distance from the centre, either side
        {-396, 0}, {-399, 0},  // integer division: 6 / 7
        {-400, 1}, {-500, 29},
        {-300, -27},           // narrower than the strip: truncated toward zero
        {INT_MIN, static_cast<int>((2 * 2147483648LL - 792) / 7)},
    };
    for (const auto& c : gaps) EXPECT_EQ(InventoryCellGap(CPoint(c.x, -135)), c.gap) << c.x;
    EXPECT_EQ(InventoryStripWidth(0), 682);
    EXPECT_EQ(InventoryStripWidth(16), 778);
}

} // namespace
} // namespace bf::test
