// What the game's constants are for: the sounds they name are sound types
// of the demo that decode, the inventory's figures fit together, and the
// texts, labels and the default shake they set up can be seen.
#include "game/profile/GameConstants.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/VirtualFileSystem.h"
#include "sound/OggVorbisStream.h"
#include "sound/SoundDeclarations.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

TEST(GameConstants, NamedSoundsAreDemoSoundTypesThatDecode)
{
    ScopedCurrentDir data(FixturePath("../../data"));
    CVirtualFileSystem files;
    sound::CSoundDeclarations sounds;
    ASSERT_TRUE(sounds.Load(files));
    for (const CFixedString<char, 88>* name : {&g_TakeItemSoundHog, &g_TakeItemSound, &g_PanelClickSound,
                                               &g_RotateSound, &g_KeyMoveSound, &g_SwitchUpSound,
                                               &g_SwitchDownSound}) {
        SCOPED_TRACE(name->Chars());
        const sound::SoundDeclaration* declared = nullptr;
        for (uint32_t i = 0; i < sounds.GetCount() && !declared; ++i)
            if (std::string(sounds.GetDeclaration(i).m_Id.Chars()) == name->Chars())
                declared = &sounds.GetDeclaration(i);
        ASSERT_NE(declared, nullptr) << "no sound type of that name";
        sound::COggVorbisStream stream;
        ASSERT_TRUE(stream.Open(declared->m_File.Chars())) << declared->m_File.Chars();
        EXPECT_GT(stream.GetLength(), 0.0);
    }
}

TEST(GameConstants, InventoryFiguresFitTogether)
{
    // The strip starts 792 wide; from the offset (-404, -135) the gap between
    // cells is (2 x 404 - 792) / 7 = 2, and the strip recomputed from it
    // 6 x 2 + 682 = 694. The hidden-object panel stands where the inventory is.
    EXPECT_EQ(g_InventoryStripWidth, 792);
    EXPECT_EQ(kInventoryStartStripWidth, 792);
    EXPECT_EQ(g_InventoryOffset.x, -404);
    EXPECT_EQ(g_InventoryOffset.y, -135);
    const int gap = InventoryCellGap(g_InventoryOffset);
    EXPECT_EQ(gap, 2);
    EXPECT_EQ(InventoryStripWidth(gap), 694);
    EXPECT_EQ(InventoryStripWidth(0), 682);
    // Six gaps lie between the strip's seven cells.
    EXPECT_EQ(InventoryStripWidth(gap + 1) - InventoryStripWidth(gap), 6);
    EXPECT_EQ(g_HogPanelOffset.x, g_InventoryOffset.x);
    EXPECT_EQ(g_HogPanelOffset.y, g_InventoryOffset.y);

    const struct {
        int x;
        int gap;
    } gaps[] = {
        {-404, 2}, {404, 2},   // the distance from the centre, either side
        {-396, 0}, {-399, 0},  // integer division: 6 / 7
        {-400, 1}, {-500, 29},
        {-300, -27},           // narrower than the strip: truncated toward zero
        {INT_MIN, 613566643},  // (2 x 2147483648 - 792) / 7, no overflow
    };
    for (const auto& c : gaps) EXPECT_EQ(InventoryCellGap(CPoint(c.x, -135)), c.gap) << c.x;
}

TEST(GameConstants, TextsLabelsAndTheDefaultShakeShow)
{
    // Opaque text colours; margins that keep the text inside its box.
    for (const CColor* color : {&g_CutsceneCaptionColor, &g_ItemLabelColor}) EXPECT_EQ(color->alpha, 255);
    for (const CInsets* insets : {&g_ItemLabelPadding, &g_BubbleTextMargins}) {
        EXPECT_GE(insets->left, 0);
        EXPECT_GE(insets->top, 0);
        EXPECT_GE(insets->right, 0);
        EXPECT_GE(insets->bottom, 0);
    }

    // The default shake moves the picture and its ranges are ranges of
    // times and sizes.
    const CShakeParams& p = g_ShakeDefault;
    const struct {
        const CRandomRange* range;
        const char* what;
    } ranges[] = {
        {&p.m_AmplitudeX, "horizontal amplitude"}, {&p.m_AmplitudeY, "vertical amplitude"},
        {&p.m_RandomAddX, "horizontal addition"},  {&p.m_RandomAddY, "vertical addition"},
        {&p.m_InitialDelay, "initial delay"},      {&p.m_RepeatDelay, "repeat delay"},
        {&p.m_MainDuration, "main duration"},      {&p.m_FadeTime, "fade time"},
    };
    for (const auto& c : ranges) {
        EXPECT_GE(c.range->GetMin(), 0) << c.what;
        EXPECT_LE(c.range->GetMin(), c.range->GetMax()) << c.what;
    }
    EXPECT_GT(p.m_AmplitudeX.GetMin() + p.m_AmplitudeY.GetMin(), 0);
    EXPECT_GT(p.m_Frequency.x, 0.0f);
    EXPECT_GT(p.m_Frequency.y, 0.0f);
    EXPECT_GT(p.m_MainDuration.GetMin(), 0);
    EXPECT_GE(p.m_ZoomInTime, 0);
    EXPECT_GE(p.m_ZoomOutTime, 0);
}

} // namespace
} // namespace bf::test
