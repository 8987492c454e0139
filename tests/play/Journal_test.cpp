// The journal on the panel kit's clock: opened from the diary button and
// faded in and out over the panel's modes, its pages and arrows as notes
// arrive, the book shifted on a narrower design, the bonus chapter's empty
// book, and its saved note names.
#include "game/play/overlays/Journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/Clip.h"
#include "game/play/panel/GamePanel.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/play/PanelTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// Notes 300 x 400, one of them smaller.
const char kNoteClips[] = R"(
<Clip id="note_a" w="300" h="400"/>
<Clip id="note_b" w="300" h="400"/>
<Clip id="note_c" w="200" h="100"/>
<Clip id="note_d" w="300" h="400"/>
)";

class JournalTest : public PanelFixture {
protected:
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kNoteClips); }
    void SetUp() override
    {
        PanelFixture::SetUp();
        panel = std::make_unique<CGamePanel>();
        panel->Init(nullptr, nullptr);
        panel->SetQuest(m_Quest.get());
        panel->UpdateLayout();
    }
    void TearDown() override
    {
        panel.reset();
        m_Renderer->SetSourceSize(1366, 768);
        PanelFixture::TearDown();
    }
    void OnFrame(int ms) override
    {
        Frame(ms);
        panel->Update();
    }
    CJournal& Journal() { return panel->GetJournal(); }
    // Opens the book through the diary button and lets it fade in.
    void OpenBook()
    {
        ASSERT_TRUE(panel->OnClick(bf::CPoint(683 - 512 + 50, 670)));
        ASSERT_EQ(panel->GetMode(), CGamePanel::ModeJournal);
        Run(340);
        ASSERT_EQ(Journal().GetState(), CJournal::Opened);
    }
    void AddNotes(std::initializer_list<const char*> notes)
    {
        for (const char* note : notes)
            ASSERT_TRUE(Journal().AddNote(note));
    }
    static bf::CPoint Centre(const bf::CRect& r) { return bf::CPoint(r.x + r.width / 2, r.y + r.height / 2); }

    std::unique_ptr<CGamePanel> panel;
};

TEST_F(JournalTest, TheDiaryOpensTheBookAndItsCloseButtonFadesItBackToTheStrip)
{
    std::vector<std::string> calls;
    panel->SetCallListener(&calls);
    ASSERT_TRUE(panel->OnClick(bf::CPoint(683 - 512 + 50, 670)));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"open_diary2"});
    EXPECT_EQ(panel->GetMode(), CGamePanel::ModeJournal);
    EXPECT_EQ(Journal().GetState(), CJournal::FadingIn);
    EXPECT_FLOAT_EQ(Journal().GetOpacity(), 0);
    Run(160);
    EXPECT_NEAR(Journal().GetOpacity(), 160.0f / 333, 1e-4);
    // While the book fades the strip shows through it.
    calls.clear();
    ASSERT_TRUE(m_Renderer->BeginFrame());
    panel->Draw(*m_Renderer);
    m_Renderer->EndFrame();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "inventory.draw"), calls.end());
    Run(180);
    EXPECT_EQ(Journal().GetState(), CJournal::Opened);
    EXPECT_FLOAT_EQ(Journal().GetOpacity(), 1);
    calls.clear();
    ASSERT_TRUE(m_Renderer->BeginFrame());
    panel->Draw(*m_Renderer);
    m_Renderer->EndFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"image_sequence.draw", "weather.draw", "bubble.draw", "journal.draw"}));
    panel->SetCallListener(nullptr);

    // Every click is taken while open, the close button's too; the fade-out
    // takes no more clicks and pops the panel back to its strip.
    EXPECT_TRUE(panel->OnClick(bf::CPoint(10, 10)));
    EXPECT_EQ(Journal().GetState(), CJournal::Opened);
    EXPECT_TRUE(TakeSounds().empty());
    bf::CCursorManager::GetInstance().SetCursor(101);
    EXPECT_TRUE(panel->OnClick(Centre(Journal().GetCloseButton().rect)));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"click"});
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursor(), 100);
    EXPECT_EQ(Journal().GetState(), CJournal::FadingOut);
    EXPECT_FALSE(Journal().OnClick(Centre(Journal().GetCloseButton().rect)));
    EXPECT_FALSE(Journal().OnMouseMove(bf::CPoint(10, 10)));
    Run(340);
    EXPECT_EQ(Journal().GetState(), CJournal::Closed);
    EXPECT_FALSE(Journal().IsOpen());
    EXPECT_EQ(panel->GetMode(), CGamePanel::ModeNormal);
    EXPECT_FALSE(Journal().OnClick(bf::CPoint(10, 10)));
}

TEST_F(JournalTest, NotesTurnToTheNewestAndTheArrowsTurnTwoPages)
{
    // An empty book: no pages, no arrows.
    OpenBook();
    EXPECT_EQ(Journal().GetCurrentPage(), 0);
    const bf::CPoint left = Centre(Journal().GetLeftArrow().rect);
    const bf::CPoint right = Centre(Journal().GetRightArrow().rect);
    EXPECT_TRUE(Journal().OnMouseMove(right));
    EXPECT_EQ(Journal().GetRightArrow().hover, 0);

    // The first note shows on the left, later ones on the right: the third
    // turns to pages 2 and 3.
    struct Case {
        const char* note;
        int page;
    };
    for (const Case& c : {Case{"note_a", 0}, Case{"note_b", 0}, Case{"note_c", 1}}) {
        ASSERT_TRUE(Journal().AddNote(c.note));
        EXPECT_EQ(Journal().GetCurrentPage(), c.page) << c.note;
    }
    // Three notes on pages 1-2: the right arrow leads to page 3 alone on the
    // left; from there only the left arrow leads anywhere.
    Journal().SetPage(0);
    TakeSounds();
    EXPECT_TRUE(Journal().OnClick(left));
    EXPECT_EQ(Journal().GetCurrentPage(), 0);
    EXPECT_TRUE(Journal().OnClick(right));
    EXPECT_EQ(Journal().GetCurrentPage(), 2);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_paper"});
    EXPECT_TRUE(Journal().OnClick(right));
    EXPECT_EQ(Journal().GetCurrentPage(), 2);
    EXPECT_TRUE(TakeSounds().empty());
    // The arrows also answer in their grown hit rectangle (1.7 times their
    // size around them), with the hand cursor.
    const bf::CPoint nearLeft(left.x - 90, left.y);
    EXPECT_TRUE(Journal().OnMouseMove(nearLeft));
    EXPECT_EQ(Journal().GetLeftArrow().hover, 1);
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursor(), 101);
    EXPECT_TRUE(Journal().OnClick(nearLeft));
    EXPECT_EQ(Journal().GetLeftArrow().hover, 0);
    EXPECT_EQ(Journal().GetCurrentPage(), 0);

    // Each page clip at its own size, its corner on the page's position.
    ASSERT_TRUE(Journal().AddNote("note_d"));
    EXPECT_EQ(Journal().GetCurrentPage(), 2);
    EXPECT_STREQ(Journal().GetLeftPage().GetName().Chars(), "note_c");
    EXPECT_FLOAT_EQ(Journal().GetLeftPage().GetPosition().x, 280 + 100);
    EXPECT_FLOAT_EQ(Journal().GetLeftPage().GetPosition().y, 70 + 50);
    EXPECT_STREQ(Journal().GetRightPage().GetName().Chars(), "note_d");
    EXPECT_FLOAT_EQ(Journal().GetRightPage().GetPosition().x, 730 + 150);
    EXPECT_FLOAT_EQ(Journal().GetRightPage().GetPosition().y, 70 + 200);
    Journal().SetPage(-5);
    EXPECT_EQ(Journal().GetCurrentPage(), 0);
    Journal().SetPage(4);
    EXPECT_EQ(Journal().GetCurrentPage(), 0);
}

TEST_F(JournalTest, TheBookHoldsAHundredNotes)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Journal().AddNote(i % 2 ? "note_a" : "note_b"));
    EXPECT_FALSE(Journal().AddNote("note_c"));
    EXPECT_EQ(Journal().GetNoteCount(), 100);
    EXPECT_STREQ(Journal().GetNote(99).Chars(), "note_a");
    EXPECT_EQ(Journal().GetCurrentPage(), 98);
}

TEST_F(JournalTest, TheBonusChapterStartsWithAnEmptyBookAndItsBadge)
{
    AddNotes({"note_a", "note_b", "note_c"});
    Journal().OnLevelStart(*m_Quest);
    EXPECT_EQ(Journal().GetNoteCount(), 3);

    const std::vector<uint8_t> description = qe::test::CompileQuestXml(
        "<q><Structure><level id=\"CE\"><scene id=\"Bonus\" guid=\"9\" flags=\"1\" size=\"1366 768\" "
        "work_area=\"0 0 1366 768\"/></level></Structure><scene_content guid=\"9\"><objects/></scene_content></q>");
    qe::CQuest bonus(nullptr);
    bonus.Init(*reinterpret_cast<const qe::CQuestRecord*>(description.data() + 4), nullptr);
    Journal().OnLevelStart(bonus);
    EXPECT_EQ(Journal().GetNoteCount(), 0);
    EXPECT_EQ(Journal().GetCurrentPage(), 0);
    EXPECT_TRUE(Journal().GetNote(2).IsEmpty());

    EXPECT_FALSE(Journal().IsBonusChapter());
    panel->SetQuest(&bonus);
    Journal().Open();
    EXPECT_TRUE(Journal().IsBonusChapter());
    panel->SetQuest(m_Quest.get());
    Journal().Open();
    EXPECT_FALSE(Journal().IsBonusChapter());
}

TEST_F(JournalTest, SavedNotesLoadBackAndBadSectionsLeaveTheBookAsItWas)
{
    AddNotes({"note_a", "note_b", "note_c"});
    const auto save = [this] {
        qe::CStateWriter writer;
        writer.Allocate(Journal().GetStateSize());
        Journal().SaveState(writer);
        EXPECT_FALSE(writer.HasFailed());
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    };
    const std::vector<uint8_t> saved = save();
    EXPECT_EQ(saved.size(), size_t(4 + 3 * 96));

    CGamePanel other;
    CJournal& loaded = other.GetJournal();
    qe::CStateReader reader(saved.data(), int(saved.size()));
    ASSERT_TRUE(loaded.LoadState(reader));
    EXPECT_EQ(reader.GetPosition(), int(saved.size()));
    ASSERT_EQ(loaded.GetNoteCount(), 3);
    EXPECT_STREQ(loaded.GetNote(2).Chars(), "note_c");
    qe::CStateWriter again;
    again.Allocate(loaded.GetStateSize());
    loaded.SaveState(again);
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()), saved);

    // A count outside 0..100, or fewer names than the count: refused.
    struct Case {
        int32_t count;
        size_t names;
    };
    for (const Case& c : {Case{-1, 0}, Case{101, 101}, Case{3, 2}}) {
        qe::CStateWriter bad;
        bad.Allocate(int(4 + c.names * 96));
        bad.WriteInt(c.count);
        for (size_t i = 0; i < c.names; ++i)
            bad.WriteName(qe::CStateReader::Name("note_d"));
        qe::CStateReader badReader(bad.GetData(), bad.GetLength());
        EXPECT_FALSE(Journal().LoadState(badReader)) << c.count;
        EXPECT_EQ(save(), saved) << c.count;
    }
}

// The journal in the play window, on a design narrower than the book.
class JournalInPlayTest : public PlayFixture {
protected:
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kNoteClips); }
    void SetUp() override
    {
        PlayFixture::SetUp();
        m_TextureBlob = PanelTextureBlob();
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_TextureBlob.data(), uint32_t(m_TextureBlob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        Start();
    }
    void TearDown() override
    {
        m_Renderer->SetSourceSize(1366, 768);
        PlayFixture::TearDown();
    }
    std::vector<uint8_t> m_TextureBlob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

TEST_F(JournalInPlayTest, ANarrowerDesignShowsTheMiddleOfTheBook)
{
    m_Renderer->SetSourceSize(1024, 768);
    window->UpdateLayout();
    CJournal& journal = window->GetGamePanel().GetJournal();
    EXPECT_FLOAT_EQ(journal.GetOffset(), 171);
    for (const char* note : {"note_a", "note_b", "note_c", "note_d"})
        ASSERT_TRUE(journal.AddNote(note));
    // The diary button sits at W / 2 - 512 = 0.
    ASSERT_TRUE(Click(50, 670));
    for (int i = 0; i < 25; ++i)
        Frame();
    ASSERT_EQ(journal.GetState(), CJournal::Opened);
    // A click at x = 100 is tested at x = 271: in the left arrow's hit
    // rectangle.
    EXPECT_TRUE(Click(100, 650));
    EXPECT_EQ(journal.GetCurrentPage(), 0);
    // The close button lies 171 pixels left of where the book places it.
    const bf::CRect close = journal.GetCloseButton().rect;
    Hover(close.x - 171 + 5, close.y + 5);
    EXPECT_EQ(journal.GetCloseButton().hover, 1);
    Hover(close.x + 5, close.y + 5);
    EXPECT_EQ(journal.GetCloseButton().hover, 0);

    // The book is drawn shifted by the same amount: its background's left
    // edge lies 171 design pixels left of the design area's.
    ASSERT_TRUE(m_Renderer->BeginFrame());
    platform::NullDevice().ClearRecord();
    journal.Draw(*m_Renderer);
    m_Renderer->Flush();
    ASSERT_FALSE(platform::NullDevice().Draws().empty());
    const bf::test::Extent book = bf::test::ExtentOf({platform::NullDevice().Draws().front()});
    m_Renderer->EndFrame();
    bf::CVector2 k, offset;
    bf::CRenderer::ComputeAspect(1024, 768, 1366, 768, true, k, offset);
    EXPECT_NEAR(book.left, -171 * k.x + offset.x, 1);
    EXPECT_NEAR(book.right, (1366 - 171) * k.x + offset.x, 1);
}

} // namespace
} // namespace game::test
