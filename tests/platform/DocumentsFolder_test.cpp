// The documents folder as the desktop names it: the environment, the
// user-dirs file, then ~/Documents; a named folder is made when missing.
#include "platform/System.h"

#include "support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

using bf::test::TempDir;
using bf::test::WriteFileBytes;

using bf::test::ScopedEnv;

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct DocumentsFolderTest : ::testing::Test {
    TempDir home;
    ScopedEnv env;
    void SetUp() override
    {
        env.Set("HOME", home.Path().c_str());
        env.Set("XDG_DOCUMENTS_DIR", nullptr);
        env.Set("XDG_CONFIG_HOME", nullptr);
    }
    void WriteUserDirs(const std::string& folder, const std::string& text)
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteFileBytes(folder + "/user-dirs.dirs", text);
    }
};

TEST_F(DocumentsFolderTest, UserDirsFileNamesTheFolderAndItIsMade)
{
    const std::string config = home.Path() + "/.config";
    WriteUserDirs(config, "# written by the desktop\n"
                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/Meine \\\"Texte\\\"\"\n");
    const std::string expected = home.Path() + "/Dokumente/Meine \"Texte\"";
    EXPECT_EQ(platform::GetDocumentsFolder(), expected);
    EXPECT_TRUE(IsFolder(expected));
    EXPECT_FALSE(IsFolder(home.Path() + "/Documents"));
}

TEST_F(DocumentsFolderTest, ConfigHomeAndAbsoluteValues)
{
    // $XDG_CONFIG_HOME holds the file; an absolute value is taken as it is.
    TempDir elsewhere;
    const std::string config = home.Path() + "/cfg";
    WriteUserDirs(config, "XDG_DOCUMENTS_DIR=\"" + elsewhere.Path() + "/papers/\"\n");
    env.Set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(platform::GetDocumentsFolder(), elsewhere.Path() + "/papers");
    EXPECT_TRUE(IsFolder(elsewhere.Path() + "/papers"));
    // The environment comes first.
    env.Set("XDG_DOCUMENTS_DIR", (elsewhere.Path() + "/env").c_str());
    EXPECT_EQ(platform::GetDocumentsFolder(), elsewhere.Path() + "/env");
}

TEST_F(DocumentsFolderTest, FallsBackToDocumentsInHome)
{
    struct Case {
        const char* what;
        const char* file; // null: no user-dirs file
    } cases[] = {
        {"no file", nullptr},
        {"no line for documents", "XDG_MUSIC_DIR=\"$HOME/Music\"\n"},
        {"a relative value", "XDG_DOCUMENTS_DIR=\"Documents2\"\n"},
        {"an unquoted value", "XDG_DOCUMENTS_DIR=$HOME/Unquoted\n"},
    };
    for (const Case& c : cases) {
        TempDir caseHome;
        env.Set("HOME", caseHome.Path().c_str());
        if (c.file)
            WriteUserDirs(caseHome.Path() + "/.config", c.file);
        EXPECT_EQ(platform::GetDocumentsFolder(), caseHome.Path() + "/Documents") << c.what;
        EXPECT_TRUE(IsFolder(caseHome.Path() + "/Documents")) << c.what;
    }
}

TEST_F(DocumentsFolderTest, SwitchedOffOrNotCreatable)
{
    // The desktop names the home folder itself to switch the folder off.
    WriteUserDirs(home.Path() + "/.config", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(platform::GetDocumentsFolder(), home.Path());
    // A file in the way: the folder cannot be made, and it is still the one
    // named (a copy into it fails), never the home folder.
    WriteFileBytes(home.Path() + "/blocked", "x");
    env.Set("XDG_DOCUMENTS_DIR", (home.Path() + "/blocked/docs").c_str());
    EXPECT_EQ(platform::GetDocumentsFolder(), home.Path() + "/blocked/docs");
}

} // namespace
