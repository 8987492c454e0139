/*
 * Checks the logo screen CBranch: how each logo fades, how clicks skip logos, and how the screen
 * sizes itself to a parent. The fixture writes the logo files before a CBranch is built, since the
 * tests expect the count of usable logos right after construction. A test moves the clock with
 * Advance, lets the screen react in OnUpdate, and then reads the fade back as the alpha of the
 * image's colour.
 */
#include "game/shell/Branch.h"

#include "ShellTestSupport.h"
#include "gui/BaseWindow.h"
#include "gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using game::CBranch;

// Logos: two 16 x 16 pictures (1 and 3), a 2-pixel-wide one (2), none (4)
// and a file that is no picture (5).
class Branch : public ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        ASSERT_EQ(mkdir((m_Dir / "branch").c_str(), 0755), 0);
        for (const auto& [from, to] : {std::pair{"images/rgb.jpg", "logo1.jpg"}, {"shell/narrow.jpg", "logo2.jpg"},
                                       {"images/grey.jpg", "logo3.jpg"}})
            ASSERT_TRUE(WriteFileBytes(m_Dir / (std::string("branch/") + to), ReadFileBytes(FixturePath(from))));
        ASSERT_TRUE(WriteFileBytes(m_Dir / "branch/logo5.jpg", "not a picture"));
    }
    static int Alpha(const CBranch& branch) { return branch.GetImage().GetColor().alpha; }
};

TEST_F(Branch, EachLogoFadesInStaysAndFadesOut)
{
    boost::intrusive_ptr<CBranch> branch(new CBranch());
    ASSERT_EQ(branch->GetLogoCount(), 2);
    EXPECT_EQ(branch->GetImage().GetPosition().x, (1366 - 16) / 2.0f);
    EXPECT_EQ(branch->GetImage().GetPosition().y, (768 - 16) / 2.0f);
    EXPECT_EQ(branch->GetImage().GetSize().x, 16);
    const struct {
        int at;  // ms since the logo showed
        int alpha;
    } steps[] = {{0, 0}, {500, 127}, {1000, 255}, {2000, 255}, {3000, 255}, {3500, 127}, {3999, 0}};
    // The steps hold absolute times while Advance takes a difference, so going from 500 to 1000
    // advances by 500. Alpha rises over the first second, holds at 255 until 3000 and falls until
    // 4000: at 3500 half of 255 gives 127, with 1 allowed for rounding.
    int now = 0;
    for (const auto& step : steps) {
        Advance(step.at - now);
        now = step.at;
        branch->OnUpdate();
        EXPECT_NEAR(Alpha(*branch), step.alpha, 1) << step.at;
    }
    Advance(1);
    branch->OnUpdate();
    EXPECT_EQ(branch->GetLogoCount(), 1) << "the next logo after 4 s";
    EXPECT_EQ(Alpha(*branch), 0);
    // The second logo's time runs out in one update, but the screen reports itself done only in
    // the update after it.
    Advance(4000);
    branch->OnUpdate();
    EXPECT_FALSE(branch->IsDone());
    branch->OnUpdate();
    EXPECT_TRUE(branch->IsDone());
}

TEST_F(Branch, ClicksInTheBroadcastPassSkipLogos)
{
    boost::intrusive_ptr<CBranch> branch(new CBranch());
    Advance(3500);  // in the middle of the first fade-out
    branch->OnUpdate();
    EXPECT_FALSE(branch->OnMouseDown(CPoint(5, 5), 0, 0, false)) << "the hit-tested pass is not taken";
    EXPECT_EQ(branch->GetLogoCount(), 2);
    EXPECT_TRUE(branch->OnMouseDown(CPoint(5, 5), 0, 0, true));
    EXPECT_EQ(branch->GetLogoCount(), 1);
    branch->OnUpdate();
    EXPECT_EQ(Alpha(*branch), 0) << "the next logo starts from transparent";
    EXPECT_TRUE(branch->OnMouseDown(CPoint(5, 5), 0, 0, true));
    EXPECT_FALSE(branch->IsDone());
    branch->OnUpdate();
    EXPECT_TRUE(branch->IsDone()) << "the frame after the last click";
    // A finished screen still consumes the mouse. Moves and releases are taken even with the last
    // argument false, unlike presses.
    EXPECT_TRUE(branch->OnMouseDown(CPoint(5, 5), 0, 0, true));
    EXPECT_TRUE(branch->OnMouseMove(CPoint(5, 5), 0, false));
    EXPECT_TRUE(branch->OnMouseUp(CPoint(5, 5), 0, 0, false));
}

TEST_F(Branch, CoversItsParentAndIsDoneWithoutLogos)
{
    boost::intrusive_ptr<gui::CBaseWindow> parent(new gui::CBaseWindow(Name("menu")));
    parent->SetSize(1600, 900);
    boost::intrusive_ptr<CBranch> branch(new CBranch());
    branch->SetPosition(10, 10);
    parent->AddChild(branch);
    EXPECT_EQ(branch->GetPosition().x, 0);
    EXPECT_EQ(branch->GetSize().x, 1600);
    EXPECT_EQ(branch->GetSize().y, 900);

    // The folder goes before the second CBranch is built, so that one finds no logos and is done
    // after a single update.
    ASSERT_EQ(std::system(("rm -rf " + m_Dir / "branch").c_str()), 0);
    boost::intrusive_ptr<CBranch> empty(new CBranch());
    EXPECT_EQ(empty->GetLogoCount(), 0);
    empty->OnUpdate();
    EXPECT_TRUE(empty->IsDone());
}

} // namespace
} // namespace bf::test
