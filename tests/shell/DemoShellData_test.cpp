// The demo data of the menus: every picture, sound and text the start-up
// screens, the achievements and the extras name is declared, and decodes;
// the extras clips, tracks, wallpapers, cut-scenes and guide pages exist.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "anim/ClipLibrary.h"
#include "core/Files.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "graphics/ImageDecoding.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "sound/SoundDeclarations.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

// Runs each test inside the demo data folder, because the data is opened by relative paths such as
// "properties/gui.xml". The current folder belongs to the whole process, so TearDown has to go
// back to the old one before another test runs.
class DemoShellData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is saved before the change. getcwd returns null if the path does not fit
        // the buffer, and the test then stops without having moved.
        ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
        ASSERT_EQ(chdir(FixturePath("../../data").c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_Previous), 0); }

    char m_Previous[4096];
};

// Every name is a declared texture whose picture file decodes at its size.
void ExpectDeclaredPictures(const std::vector<std::string>& names)
{
    // The declarations are built from the XML source here, not from a dump, so an edit of the XML
    // counts at once. The function returns void because the ASSERT macros need that; a fatal
    // failure leaves this function but not the test that called it.
    CVirtualFileSystem files;
    CTextureDeclarations declarations;
    ASSERT_TRUE(declarations.BuildFromXml(CTextureDeclarations::kXmlPath, files));
    CTextureManager& textures = CTextureManager::GetInstance();
    // The manager is a single instance shared by all tests of the process, so it is reset before
    // the build and again at the end to keep one test's textures from answering for another's.
    textures.ResetForTests();
    textures.BuildTextures(declarations);
    for (const std::string& name : names) {
        // Adds the picture's name to each failure reported in this pass of the loop, since the
        // checks below do not print it themselves.
        SCOPED_TRACE(name);
        const CTexture* texture = textures.GetTexture(name.c_str());
        ASSERT_NE(texture, nullptr);
        CImageBuffer pixels;
        ASSERT_TRUE(misc::imagelib::LoadImage(texture->GetFilePath(), pixels));
        EXPECT_EQ(pixels.width, texture->GetWidth());
        EXPECT_GT(pixels.width, 2);
    }
    textures.ResetForTests();
}

// Gathers names from three places before checking them together: a fixed list, the button entries
// of the menu layout and the achievement entries. A picture renamed in either XML file is
// therefore followed without a change here.
TEST_F(DemoShellData, EveryMenuPictureIsDeclaredAndDecodes)
{
    std::vector<std::string> names = {"gui_mm_back", "local_logo_name", "local_logo_subname", "local_ce_logo_ce",
                                      "gui_mm_svet_migat1", "gui_mm_svet_migat2", "gui_mm_svet_migat3",
                                      "gui_mm_clicktocontinue", "ach_block_off", "ach_block_on", "ach_pics_ask",
                                      "ach_but_left_def", "ach_but_left_sel", "ach_but_right_def",
                                      "ach_but_right_sel", "ach_but_mid",
                                      "gui_gamepanel_gamepanel_closereg_button_def",
                                      "gui_gamepanel_gamepanel_closereg_button_sel"};
    for (int i = 1; i <= 17; ++i)
        names.push_back("gui_mm_kapli_migat_kapli_migat" + std::to_string(i));
    core::CSettings layout;
    ASSERT_TRUE(layout.LoadXml("properties/mm_layout.xml"));
    int buttons = 0;
    // Each button names two pictures, "def" and "sel", and both are checked. An empty rectangle
    // fails as well.
    for (const char* id : {"Play", "Options", "Profiles", "Extras", "Guide", "Exit"}) {
        const core::CSettingsGroup* button = layout.GetFirstChild().FindChildByValue("Button", "id", id);
        ASSERT_NE(button, nullptr) << id;
        names.push_back(button->GetStringCopy("def"));
        names.push_back(button->GetStringCopy("sel"));
        EXPECT_GT(button->GetRect("rect").width, 0) << id;
        ++buttons;
    }
    EXPECT_EQ(buttons, 6);
    core::CSettings achievements;
    ASSERT_TRUE(achievements.LoadXml("properties/achievements.xml"));
    EXPECT_EQ(achievements.GetFirstChild().CountChildren(""), 25);
    // Visits the achievements through their sibling links until a null pointer; each adds the
    // picture it names.
    for (const core::CSettingsGroup* a = achievements.GetFirstChild().FindFirstChild(); a; a = a->FindNextSibling())
        names.push_back(a->GetStringCopy("PictId"));

    ExpectDeclaredPictures(names);
    // The background fills the menu's picture.
    int width = 0, height = 0;
    ASSERT_TRUE(misc::imagelib::GetImageSize("gui/mainmenu/gui_mm_back.jpg", width, height));
    EXPECT_EQ(width, 1366);
    EXPECT_EQ(height, 768);
}

// Checks the rest of what the menus need: the logo files, the menu video, four sounds with their
// files, and the texts by number.
TEST_F(DemoShellData, LogosSoundsAndTexts)
{
    // All five numbered logos must be there and more than 2 pixels wide: the logo screen's own
    // tests show that a logo of 2 pixels is not counted.
    for (int i = 1; i <= 5; ++i) {
        const std::string path = "branch/logo" + std::to_string(i) + ".jpg";
        int width = 0, height = 0;
        ASSERT_TRUE(misc::imagelib::GetImageSize(path.c_str(), width, height)) << path;
        EXPECT_GT(width, 2);
        EXPECT_GT(height, 2);
    }
    EXPECT_TRUE(FileAccessA("video/TM_MeinMenu_Fin.webm", 4) == 0) << "found whatever the case";

    CVirtualFileSystem files;
    sound::CSoundDeclarations sounds;
    ASSERT_TRUE(sounds.Load(files));
    for (const char* id : {"click", "main_menu", "mm_loop", "wrong_action 2"}) {
        bool found = false;
        // The loop does not stop at a match, so if an id were declared more than once, the file of
        // each such declaration would be checked.
        for (uint32_t i = 0; i < sounds.GetCount(); ++i) {
            const sound::SoundDeclaration& d = sounds.GetDeclaration(i);
            if (std::string(d.m_Id.Chars()) == id) {
                found = true;
                EXPECT_EQ(FileAccessA(d.m_File.Chars(), 4), 0) << d.m_File.Chars();
            }
        }
        EXPECT_TRUE(found) << id;
    }

    CStringTable strings;
    strings.Load(files);
    std::vector<int> ids = {19, 386, 387, 388, 545};
    // Adds the numbers 600 to 624 and 650 to 674, two texts for each of 25 entries, the same count
    // the achievements file is held to above.
    for (int i = 0; i < 25; ++i) {
        ids.push_back(600 + i);
        ids.push_back(650 + i);
    }
    // A number without a text is recognised by the words "is not found" in what GetText returns,
    // so the search has to come back empty.
    for (int id : ids)
        EXPECT_EQ(std::u16string(strings.GetText(id)).find(u"is not found"), std::u16string::npos) << id;
}

// Joins each prefix with the numbers from 1 to count, one prefix after the other: the prefixes
// "a_" and "b_" with a count of 2 give a_1, a_2, b_1, b_2. A count of 0 gives an empty list.
std::vector<std::string> Numbered(std::initializer_list<const char*> prefixes, int count)
{
    std::vector<std::string> names;
    for (const char* prefix : prefixes)
        for (int n = 1; n <= count; ++n)
            names.push_back(prefix + std::to_string(n));
    return names;
}

// Builds the full list of picture names, mostly from numbered series, checks it in one go, and
// then compares some thumbnail sizes with the spacing of their grids.
TEST_F(DemoShellData, EveryExtrasPictureIsDeclaredAndDecodes)
{
    std::vector<std::string> names = {
        "extras_envelope", "extras_video_play_button_1", "extras_video_play_button_2", "extras_wp_download_1",
        "extras_wp_download_2", "extras_music_line_blue", "extras_music_line_green", "extras_music_bt_play_def",
        "extras_music_bt_play_sel", "extras_music_bt_pause_sel", "extras_music_bt_download_def",
        "extras_music_bt_download_sel", "extras_panel_back", "col_close_box", "col_open_box", "col_open_back",
        "local_ce_col", "local_ce_btopen_def", "local_ce_btopen_sel", "local_ce_btopen_dis"};
    const auto add = [&names](const std::vector<std::string>& more) { names.insert(names.end(), more.begin(), more.end()); };
    // Five prefixes with six numbers make 30 names. The two calls below add 8 x 9 = 72 and 2 x 20
    // = 40.
    add(Numbered({"extras_buttons_def_", "extras_buttons_select_", "extras_char_def_", "extras_char_sel_",
                  "extras_char_big_"}, 6));
    add(Numbered({"extras_concept_def_", "extras_concept_sel_", "extras_concept_dis_", "extras_concept_big_",
                  "extras_wp_walp_def_", "extras_wp_walp_sel_", "extras_wp_walp_dis_", "extras_wp_walp_big_"}, 9));
    add(Numbered({"extras_video_rolik_", "extras_video_rolik_dis_"}, 20));
    for (const char* kind : {"camera", "film", "lens", "pencil", "phones"}) {
        names.push_back(std::string("col_marks_") + kind);
        // The pointer from c_str() stays valid because the temporary string lives until the end of
        // the whole statement, and Numbered returns strings of its own.
        add(Numbered({(std::string("col_") + kind + "_").c_str()}, 5));
    }
    for (const char* inbox : {"photo", "video", "wp", "concept", "audio"})
        names.push_back(std::string("col_inbox_") + inbox);
    // The guide's pictures, by the names its pages give.
    core::CSettings guide;
    // The pages lie two levels below the top of the file, and the elements inside a page are its
    // pictures. A picture's id gets the prefix "guide_" to form the texture's name.
    ASSERT_TRUE(guide.LoadXml("properties/guide.xml"));
    const core::CSettingsGroup& pages = guide.GetFirstChild().GetFirstChild();
    int pageCount = 0;
    for (const core::CSettingsGroup* page = pages.FindFirstChild(); page; page = page->FindNextSibling(), ++pageCount)
        for (const core::CSettingsGroup* picture = page->FindFirstChild(); picture; picture = picture->FindNextSibling())
            names.push_back("guide_" + picture->GetStringCopy("id"));
    EXPECT_GE(pageCount, 11) << "the contents' second link leads to page 11";

    ExpectDeclaredPictures(names);
    // The thumbnails fit their grids: no two overlap.
    CVirtualFileSystem files;
    CTextureDeclarations declarations;
    ASSERT_TRUE(declarations.BuildFromXml(CTextureDeclarations::kXmlPath, files));
    // The textures are built a second time because ExpectDeclaredPictures resets the manager
    // before it returns.
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.BuildTextures(declarations);
    // Each limit is the distance between two neighbouring thumbnails: 366 - 77 leaves 289 pixels
    // across and 245 - 72 leaves 173 down. A picture of exactly that size touches the next one
    // without covering it, hence the "less or equal".
    EXPECT_LE(textures.GetTexture("extras_concept_def_1")->GetWidth(), 366 - 77);
    EXPECT_LE(textures.GetTexture("extras_concept_def_1")->GetHeight(), 245 - 72);
    EXPECT_LE(textures.GetTexture("extras_video_rolik_1")->GetWidth(), 223 - 39);
    EXPECT_LE(textures.GetTexture("extras_char_def_1")->GetHeight(), 340 - 137);
    textures.ResetForTests();
}

// Covers what the extras windows open besides pictures: clips, wallpapers, music, cut-scene videos
// and texts.
TEST_F(DemoShellData, ExtrasClipsTracksWallpapersCutscenesAndTexts)
{
    CVirtualFileSystem files;
    CClipDeclarations clips;
    clips.Load(files);
    for (const char* id : {"extras_locked", "extras_unlock", "Coll_open_effect"})
        EXPECT_NE(clips.Find(ClipId(id)), nullptr) << id;

    // The wallpapers and tracks are found by the names the windows use.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(FileAccessA(("extras/wp/Wallpaper" + std::to_string(n) + "-1366x768.jpg").c_str(), 4), 0) << n;
    sound::CSoundDeclarations sounds;
    ASSERT_TRUE(sounds.Load(files));
    // Pairs a sound's id with the number of its file in extras/mus: "main_menu" with 1 also needs
    // extras/mus/track1.ogg. A 0 means that no such file is looked for, only the declared sound.
    const std::vector<std::pair<std::string, int>> tracks = {
        {"main_menu", 1}, {"game_play", 2}, {"Tessmir_motel", 3}, {"Tessmir_Orphanage", 4},
        {"Tessmir_clocktower", 5}, {"Tessmir_bunker", 6}, {"suspense", 7}, {"action", 8}, {"BonusStar", 0}};
    for (const auto& [id, track] : tracks) {
        bool found = false;
        // The search runs to the end and each match overwrites the result, so with a repeated id
        // the last declaration would decide.
        for (uint32_t i = 0; i < sounds.GetCount(); ++i) {
            if (std::string(sounds.GetDeclaration(i).m_Id.Chars()) == id)
                found = FileAccessA(sounds.GetDeclaration(i).m_File.Chars(), 4) == 0;
        }
        EXPECT_TRUE(found) << id;
        if (track > 0) {
            EXPECT_EQ(FileAccessA(("extras/mus/track" + std::to_string(track) + ".ogg").c_str(), 4), 0) << track;
        }
    }

    // A few gallery ids have cut-scenes whose videos exist.
    core::CSettings cutscenes;
    ASSERT_TRUE(cutscenes.LoadXml("properties/cutscenes.xml"));
    int videos = 0;
    for (const char* id : {"rolik0", "rolik01", "TM_R2", "TM_CE_R1"}) {
        const core::CSettingsGroup* cutscene = cutscenes.GetFirstChild().FindChildByValue("cutscene", "id", id);
        ASSERT_NE(cutscene, nullptr) << id;
        // The video's path is held by the first element inside the cut-scene, not by the cut-scene
        // itself.
        const std::string path = cutscene->GetFirstChild().GetStringCopy("path");
        EXPECT_EQ(FileAccessA(path.c_str(), 4), 0) << path;
        ++videos;
    }
    EXPECT_EQ(videos, 4);

    CStringTable strings;
    strings.Load(files);
    std::vector<int> ids = {27, 1064, 1086, 1492, 1577};
    // Takes 1078 to 1094 without 1085 to 1088, which leaves 13 numbers. Of the four left out, 1086
    // is still checked, as it stands in the list above.
    for (int id = 1078; id <= 1094; ++id)
        if (id < 1085 || id > 1088)
            ids.push_back(id);
    for (int id = 1499; id <= 1512; ++id)
        ids.push_back(id);
    for (int id : ids)
        EXPECT_EQ(std::u16string(strings.GetText(id)).find(u"is not found"), std::u16string::npos) << id;
}

// The id of a descendant element, searched depth first.
bool HasDescendant(const core::CSettingsGroup& group, const std::string& id)
{
    // Tests a child's own id before going into its subtree. The group passed in is not tested
    // itself, and one without children gives false, which ends the recursion.
    for (const core::CSettingsGroup* child = group.FindFirstChild(); child; child = child->FindNextSibling())
        if (child->GetValue("id") == id || HasDescendant(*child, id))
            return true;
    return false;
}

// Guards the ids shared by the window code and gui.xml: renaming a child in the file without
// changing the code would fail here.
TEST_F(DemoShellData, MenuWindowsHoldTheChildrenTheirCodeReads)
{
    core::CSettings gui;
    ASSERT_TRUE(gui.LoadXml("properties/gui.xml"));
    // An empty list of children still requires the window itself to be declared.
    const struct {
        const char* window;
        std::vector<const char*> children;
    } windows[] = {
        {"difficulity_dlg", {"casual", "advanced", "expert", "ok_button", "cancel_button"}},
        {"user_profiles", {"profiles_list", "new", "delete", "ok"}},
        {"edit_profile", {"edit", "ok", "cancel"}},
        {"options_window",
         {"music_volume_slider", "sound_volume_slider", "full_screen_checkbox", "custom_cursor_checkbox", "ok_button",
          "cancel_button", "credits_button", "dif_button"}},
        {"credits_window", {}},
        {"play_window", {}},
        {"more_games_dialog", {"button_close"}},
    };
    for (const auto& w : windows) {
        // Windows are looked up directly below the top element, while their children may be nested
        // at any depth, which is why HasDescendant searches for those.
        const core::CSettingsGroup* element = gui.GetFirstChild().FindChildByValue("window", "id", w.window);
        ASSERT_NE(element, nullptr) << w.window;
        for (const char* child : w.children)
            EXPECT_TRUE(HasDescendant(*element, child)) << w.window << " lacks " << child;
    }

    // The pictures, clips, sound and texts these windows name.
    ExpectDeclaredPictures({"gui_play_main_def", "gui_play_main_sel", "gui_play_bonus_def", "gui_play_bonus_sel",
                            "gui_play_bonus_dis", "gui_play_chain_link", "gui_play_chain_half", "gui_play_padlock"});
    core::CSettings clips;
    ASSERT_TRUE(clips.LoadXml("properties/clips.xml"));
    for (const char* clip : {"ce_locked", "ce_unlock", "crp1", "crp2", "crp3", "crp4", "crp5", "crp6"})
        EXPECT_NE(clips.GetFirstChild().FindChildByValue("Clip", "id", clip), nullptr) << clip;
    CVirtualFileSystem files;
    sound::CSoundDeclarations sounds;
    ASSERT_TRUE(sounds.Load(files));
    // Stays true once a declaration matches, whatever follows it.
    bool chain = false;
    for (uint32_t i = 0; i < sounds.GetCount(); ++i)
        chain |= std::string(sounds.GetDeclaration(i).m_Id.Chars()) == "03_chain2";
    EXPECT_TRUE(chain);
    CStringTable strings;
    strings.Load(files);
    for (int id : {11, 12, 13, 14, 15, 675, 1493, 1630, 1700, 1711})
        EXPECT_EQ(std::u16string(strings.GetText(id)).find(u"is not found"), std::u16string::npos) << id;
}

} // namespace
} // namespace bf::test
