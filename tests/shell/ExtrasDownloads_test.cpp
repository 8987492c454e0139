// Saving wallpapers and music tracks into the documents folder: the file
// names built from the texts, the copies, the bubble's "saved" only after a
// copy succeeded, and the music window's playing rows.
#include "game/shell/ExtrasDownload.h"
#include "game/shell/MusicWindow.h"
#include "game/shell/WallpapersWindow.h"

#include "ExtrasTestSupport.h"
#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/shell/ExtrasWindow.h"

namespace bf::test {
namespace {

using game::CGalleryBigView;
using game::CGalleryItem;
using game::CMusicTrack;
using game::CMusicWindow;
using game::CWallpapersWindow;

// A game folder whose text 27 has two colons, with the media files, and a
// documents folder of the test's own.
class ExtrasDownloads : public ExtrasTest {
protected:
    void SetUp() override
    {
        ExtrasTest::SetUp();
        documents = gameDir + "/../docs";
        ASSERT_EQ(mkdir(documents.c_str(), 0755), 0);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/strings.xml",
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings>"
                                   "<s id=\"27\">Hollow: Extras: Set</s><s id=\"1086\">Saved.</s>"
                                   "<s id=\"1078\">Into the Hollow</s><s id=\"1079\">A/B</s></strings>"));
        CVirtualFileSystem files;
        CStringTable::GetInstance().Load(files);
        std::filesystem::create_directories(gameDir + "/extras/wp");
        std::filesystem::create_directories(gameDir + "/extras/mus");
        for (int n = 1; n <= 9; ++n)
            ASSERT_TRUE(WriteFileBytes(gameDir + "/extras/wp/wallpaper" + std::to_string(n) + "-1366x768.jpg",
                                       "wallpaper " + std::to_string(n)));
        ASSERT_TRUE(WriteFileBytes(gameDir + "/extras/mus/track2.ogg", "track two"));
    }
    void TearDown() override
    {
        unsetenv("XDG_DOCUMENTS_DIR");
        CStringTable::GetInstance().Unload();
        ExtrasTest::TearDown();
    }
    std::string Saved(const std::string& name) { return ReadFileBytes(documents + "/" + name); }

    std::string documents;
};

TEST_F(ExtrasDownloads, FileNamesFromTextsAreMadeSafe)
{
    EXPECT_EQ(game::SavedFileBase(), u"Hollow. Extras: Set") << "only the first colon";
    const struct {
        std::u16string name;
        bool usable;
        std::u16string made;
    } cases[] = {
        {u"Hollow. Set 1.jpg", true, u"Hollow. Set 1.jpg"},
        {u"../up/and\\out", true, u".._up_and_out"},
        {u"tab\there\x7f", true, u"tab_here_"},
        {u"", false, u""},
        {u".", false, u"."},
        {u"..", false, u".."},
        {std::u16string(256, u'x'), false, std::u16string(256, u'x')},
    };
    for (const auto& c : cases) {
        std::u16string name = c.name;
        EXPECT_EQ(game::MakeSafeFileName(name), c.usable) << c.name.size();
        EXPECT_EQ(name, c.made);
    }
}

TEST_F(ExtrasDownloads, AnEarnedWallpaperIsSavedFromItsButtonAndViewedFromTheRest)
{
    // A new profile has only the ninth wallpaper unlocked.
    UseEdition();
    CWallpapersWindow* gallery = Open<CWallpapersWindow>("open_wp_window");
    ASSERT_NE(gallery, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gallery->GetItems()[i].m_ItemState, CGalleryItem::kDisabled) << i;
    ASSERT_EQ(gallery->GetItems()[8].m_ItemState, CGalleryItem::kViewable);
    const CRect download = gallery->GetDownloadButton(8).m_Rect;
    EXPECT_EQ(download.x, 654 + 224);
    EXPECT_EQ(download.y, 417 + 3);

    // Hovering the button marks both; the move is not reported handled.
    EXPECT_FALSE(gallery->OnMouseMove(Middle(download), 0, true));
    EXPECT_TRUE(gallery->GetItems()[8].m_Hovered);
    EXPECT_TRUE(gallery->GetDownloadButton(8).m_Hovered);

    EXPECT_TRUE(Press(*gallery, download));
    EXPECT_EQ(Saved("Hollow. Extras: Set 9.jpg"), "wallpaper 9");
    EXPECT_EQ(menu->GetBubbleHelp().GetText(), u"Saved.");
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle) << "a download opens nothing";
    // Saving again replaces the first copy and leaves nothing else behind.
    ASSERT_TRUE(WriteFileBytes(gameDir + "/extras/wp/wallpaper9-1366x768.jpg", "newer"));
    EXPECT_TRUE(gallery->DownloadWallpaper(8));
    EXPECT_EQ(Saved("Hollow. Extras: Set 9.jpg"), "newer");
    EXPECT_EQ(ListFolder(documents), std::vector<std::string>{"Hollow. Extras: Set 9.jpg"});

    // Elsewhere on the thumbnail the big view opens.
    EXPECT_TRUE(Press(*gallery, CRect(654, 417, 100, 100)));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kOpening);
}

TEST_F(ExtrasDownloads, AFailedCopySaysNothingAndLeavesNoFile)
{
    UseEdition();
    CWallpapersWindow* gallery = Open<CWallpapersWindow>("open_wp_window");
    ASSERT_NE(gallery, nullptr);
    // The source is missing.
    std::remove((gameDir + "/extras/wp/wallpaper9-1366x768.jpg").c_str());
    EXPECT_FALSE(gallery->DownloadWallpaper(8));
    EXPECT_FALSE(menu->GetBubbleHelp().IsShown());
    // The documents folder cannot be made: a file stands in its way.
    ASSERT_TRUE(WriteFileBytes(gameDir + "/extras/wp/wallpaper9-1366x768.jpg", "wallpaper 9"));
    ASSERT_TRUE(WriteFileBytes(documents + "/gone", "in the way"));
    setenv("XDG_DOCUMENTS_DIR", (documents + "/gone/docs").c_str(), 1);
    EXPECT_FALSE(gallery->DownloadWallpaper(8));
    EXPECT_FALSE(menu->GetBubbleHelp().IsShown());
    EXPECT_EQ(ListFolder(documents), std::vector<std::string>{"gone"});
    // A missing one is made and takes the copy.
    setenv("XDG_DOCUMENTS_DIR", (documents + "/new/docs").c_str(), 1);
    EXPECT_TRUE(gallery->DownloadWallpaper(8));
    EXPECT_EQ(ReadFileBytes(documents + "/new/docs/Hollow. Extras: Set 9.jpg"), "wallpaper 9");
}

TEST_F(ExtrasDownloads, TracksPlayOneAtATimeAndSaveWithTheirOwnExtension)
{
    GuiSounds sounds({"mm_loop", "main_menu", "game_play", "Tessmir_motel", "click"});
    // The sounds' folder is now current: the game's files go there too.
    std::filesystem::create_directories("extras/mus");
    ASSERT_TRUE(WriteFileBytes("extras/mus/track2.ogg", "track two"));
    UseEdition();
    sounds.Started();
    CMusicWindow* music = Open<CMusicWindow>("open_music_window");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->IsDownloadEnabled());
    EXPECT_EQ(music->GetTrack(3).m_PlayRect.y, 72 + 3 * 65);
    EXPECT_EQ(music->GetTrack(3).m_TextPos.x, 320);

    EXPECT_TRUE(Press(*music, music->GetTrack(1).m_PlayRect));
    EXPECT_EQ(music->GetPlaying(), 1);
    EXPECT_TRUE(Press(*music, music->GetTrack(2).m_PlayRect));
    EXPECT_EQ(music->GetPlaying(), 2);
    EXPECT_TRUE(Press(*music, music->GetTrack(2).m_PlayRect));
    EXPECT_EQ(music->GetPlaying(), -1);
    EXPECT_EQ(sounds.Started(), (std::vector<std::string>{"game_play", "Tessmir_motel", "mm_loop"}));
    // Inside a row but on neither button: consumed, nothing happens.
    EXPECT_TRUE(Press(*music, CRect(400, 72, 10, 10)));
    EXPECT_EQ(music->GetPlaying(), -1);

    // The saved name keeps the file's extension; a '/' in the title is made safe.
    EXPECT_TRUE(Press(*music, music->GetTrack(1).m_DownloadRect));
    EXPECT_EQ(Saved("Hollow. Extras: Set - Into the Hollow.ogg"), "track two");
    EXPECT_EQ(music->GetPlaying(), -1);
    EXPECT_FALSE(music->DownloadTrack(2)) << "no file";

    // Leaving while a track plays brings the menu music back.
    music->TogglePlay(1);
    sounds.Started();
    music->OnMessage("pressed", music->GetBackButton());  // the menu drops the window
    EXPECT_EQ(sounds.Started(), (std::vector<std::string>{"click", "mm_loop"}));
    EXPECT_TRUE(ChildIs<game::CExtrasWindow>());
}

TEST_F(ExtrasDownloads, TheStandardEditionHasNoDownloadButton)
{
    UseEdition(game::kStandardEdition);
    CMusicWindow* music = Open<CMusicWindow>("open_music_window");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsDownloadEnabled());
    EXPECT_TRUE(music->OnMouseMove(Middle(music->GetTrack(1).m_DownloadRect), 0, true));
    EXPECT_EQ(music->GetTrack(1).m_HoverPart, CMusicTrack::kNothing);
    EXPECT_TRUE(Press(*music, music->GetTrack(1).m_DownloadRect));
    EXPECT_TRUE(ListFolder(documents).empty());
    EXPECT_EQ(music->GetPlaying(), -1);
}

} // namespace
} // namespace bf::test
