// The demo data of the menus: every picture, sound and text the start-up
// screens and the achievements name is declared, and decodes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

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

class DemoShellData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
        ASSERT_EQ(chdir(FixturePath("../../data").c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_Previous), 0); }

    char m_Previous[4096];
};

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
    for (const core::CSettingsGroup* a = achievements.GetFirstChild().FindFirstChild(); a; a = a->FindNextSibling())
        names.push_back(a->GetStringCopy("PictId"));

    CVirtualFileSystem files;
    CTextureDeclarations declarations;
    ASSERT_TRUE(declarations.BuildFromXml(CTextureDeclarations::kXmlPath, files));
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.ResetForTests();
    textures.BuildTextures(declarations);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const CTexture* texture = textures.GetTexture(name.c_str());
        ASSERT_NE(texture, nullptr);
        CImageBuffer pixels;
        ASSERT_TRUE(misc::imagelib::LoadImage(texture->GetFilePath(), pixels));
        EXPECT_EQ(pixels.width, texture->GetWidth());
        EXPECT_GT(pixels.width, 2);
    }
    textures.ResetForTests();
    // The background fills the menu's picture.
    int width = 0, height = 0;
    ASSERT_TRUE(misc::imagelib::GetImageSize("gui/mainmenu/gui_mm_back.jpg", width, height));
    EXPECT_EQ(width, 1366);
    EXPECT_EQ(height, 768);
}

TEST_F(DemoShellData, LogosSoundsAndTexts)
{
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
    for (int i = 0; i < 25; ++i) {
        ids.push_back(600 + i);
        ids.push_back(650 + i);
    }
    for (int id : ids)
        EXPECT_EQ(std::u16string(strings.GetText(id)).find(u"is not found"), std::u16string::npos) << id;
}

} // namespace
} // namespace bf::test
