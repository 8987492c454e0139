#include "game/ui/GuideWindow.h"

#include "ExtrasTestSupport.h"

namespace bf::test {
namespace {

using game::CGalleryBigView;
using game::CGuideWindow;

// A guide of three pages; the second has four pictures, one of them not
// declared, the third a text id that is not a number.
class Guide : public ExtrasTest {
protected:
    void SetUp() override
    {
        ExtrasTest::SetUp();
        WriteGuide("<?xml version=\"1.0\"?><guide><pages>"
                   "<page HeaderTextId=\"10\" BodyTextId=\"11\"/>"
                   "<p HeaderTextId=\"12\"><x id=\"a\"/><x id=\"missing\"/><x id=\"c\"/><x id=\"d\"/></p>"
                   "<page HeaderTextId=\"many\" BodyTextId=\"\"><picture id=\"b\"/></page>"
                   "</pages></guide>");
    }
    void WriteGuide(const std::string& xml)
    {
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/guide.xml", xml));
    }
    // A guide as the menu's child (the play screen opens it later).
    boost::intrusive_ptr<CGuideWindow> OpenGuide()
    {
        boost::intrusive_ptr<CGuideWindow> guide(new CGuideWindow());
        menu->OpenChildWindow(guide);
        return guide;
    }
    // A press in the hit-tested pass, where the guide acts.
    static bool PressFirst(CGuideWindow& guide, const CRect& rect)
    {
        const bool handled = guide.OnMouseDown(Middle(rect), 0, 0, false);
        guide.OnMouseDown(Middle(rect), 0, 0, true);
        return handled;
    }
};

TEST_F(Guide, PagesTurnInTheHitTestedPassAndTheProfileRemembersThem)
{
    game::CProfile& profile = UseEdition();
    boost::intrusive_ptr<CGuideWindow> guide = OpenGuide();
    ASSERT_EQ(guide->GetPageCount(), 3);
    EXPECT_EQ(guide->GetPage(1).m_Pictures.size(), 4u);
    EXPECT_EQ(guide->GetPage(2).m_HeaderTextId, 0) << "not a number";
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    EXPECT_EQ(guide->GetPageNumberText(), u"1");
    EXPECT_FALSE(guide->GetPreviousButton().m_Enabled);
    EXPECT_TRUE(guide->GetNextButton().m_Enabled);

    const CPoint next = Middle(guide->GetNextButton().m_Rect);
    EXPECT_FALSE(guide->OnMouseDown(next, 0, 0, true)) << "the broadcast pass never turns a page";
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    EXPECT_TRUE(PressFirst(*guide, guide->GetNextButton().m_Rect));
    EXPECT_EQ(guide->GetCurrentPage(), 1);
    EXPECT_EQ(guide->GetPageNumberText(), u"2");
    EXPECT_EQ(profile.GetGuidePage(), 1);
    PressFirst(*guide, guide->GetNextButton().m_Rect);
    PressFirst(*guide, guide->GetNextButton().m_Rect);
    EXPECT_EQ(guide->GetCurrentPage(), 3);
    EXPECT_FALSE(guide->GetNextButton().m_Enabled) << "the last page";
    EXPECT_FALSE(PressFirst(*guide, guide->GetNextButton().m_Rect));
    EXPECT_EQ(guide->GetCurrentPage(), 3);

    // Reopened, the guide shows the remembered page; a page beyond the
    // guide is refused and it opens on the contents.
    EXPECT_EQ(OpenGuide()->GetCurrentPage(), 3);
    profile.SetGuidePage(9);
    EXPECT_EQ(OpenGuide()->GetCurrentPage(), 0);
}

TEST_F(Guide, LinksLeadToPagesThatExist)
{
    game::CProfile& profile = UseEdition();
    boost::intrusive_ptr<CGuideWindow> guide = OpenGuide();
    // Link 7 (lower text only) leads to page 1; link 0 to page 2.
    EXPECT_TRUE(guide->GetLink(7).m_NoUpperText);
    EXPECT_TRUE(PressFirst(*guide, guide->GetLink(7).m_LowerRect));
    EXPECT_EQ(guide->GetCurrentPage(), 1);
    guide->OnMessage("pressed", guide->GetBackButton());
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    EXPECT_TRUE(PressFirst(*guide, guide->GetLink(0).m_UpperRect));
    EXPECT_EQ(guide->GetCurrentPage(), 2);
    EXPECT_EQ(profile.GetGuidePage(), 2);
    // Link 1 leads to page 11, which this guide lacks: consumed, refused.
    guide->OnMessage("pressed", guide->GetBackButton());
    EXPECT_TRUE(PressFirst(*guide, guide->GetLink(1).m_LowerRect));
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    // The hover follows the same rule.
    EXPECT_TRUE(guide->OnMouseMove(Middle(guide->GetLink(4).m_UpperRect), 0, false));
    EXPECT_TRUE(guide->GetLink(4).m_Hovered);
}

TEST_F(Guide, APageShowsItsFirstThreePicturesLarge)
{
    UseEdition().SetGuidePage(2);
    boost::intrusive_ptr<CGuideWindow> guide = OpenGuide();
    ASSERT_EQ(guide->GetCurrentPage(), 2);
    EXPECT_NE(guide->GetPicture(0).m_Texture, nullptr);
    EXPECT_EQ(guide->GetPicture(1).m_Texture, nullptr) << "an undeclared picture leaves its place empty";
    EXPECT_NE(guide->GetPicture(2).m_Texture, nullptr);
    EXPECT_FALSE(PressFirst(*guide, guide->GetPicture(1).m_Rect));
    EXPECT_EQ(guide->GetBigView().m_State, CGalleryBigView::kIdle);

    EXPECT_TRUE(PressFirst(*guide, guide->GetPicture(2).m_Rect));
    EXPECT_EQ(guide->GetBigView().m_State, CGalleryBigView::kOpening);
    EXPECT_EQ(guide->GetBigView().m_Selected, 2);
    Frame(*guide, 300);
    EXPECT_EQ(guide->GetBigView().m_State, CGalleryBigView::kOpen);
    // While the picture is open a press anywhere only closes it.
    EXPECT_TRUE(PressFirst(*guide, guide->GetPreviousButton().m_Rect));
    EXPECT_EQ(guide->GetCurrentPage(), 2);
    EXPECT_EQ(guide->GetBigView().m_State, CGalleryBigView::kClosing);
    Frame(*guide, 300);
    EXPECT_EQ(guide->GetBigView().m_State, CGalleryBigView::kIdle);
}

TEST_F(Guide, WithoutItsFileOnlyTheContentsExist)
{
    std::remove((gameDir + "/properties/guide.xml").c_str());
    UseEdition().SetGuidePage(1);
    boost::intrusive_ptr<CGuideWindow> guide = OpenGuide();
    EXPECT_EQ(guide->GetPageCount(), 0);
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    EXPECT_FALSE(guide->GetPreviousButton().m_Enabled);
    EXPECT_FALSE(guide->GetNextButton().m_Enabled);
    EXPECT_TRUE(PressFirst(*guide, guide->GetLink(7).m_LowerRect));
    EXPECT_EQ(guide->GetCurrentPage(), 0);
}

} // namespace
} // namespace bf::test
