/*
 * Checks the system queries that stand on environment variables, the reported Windows version and
 * the clipboard. The environment tests set variables through a ScopedEnv and compare the language
 * or folder derived from them, including the fallbacks for unset, empty and relative values. The
 * clipboard is tried twice: on the headless store, and through a handler such as a window layer
 * would install. Clipboard state belongs to the process, so those tests put it back at their end.
 */
#include "core/SystemServices.h"

#include "platform/System.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

using bf::test::ScopedEnv;

TEST(SystemServices, LanguageFromEnvironment)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected; // null: unknown
    };
    // The variables are tried in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an empty one
    // counts as unset. The first with a value decides: LC_ALL of C gives unknown although LANG
    // holds de_DE. LANGUAGE is a colon list whose first non-empty entry is used, so ":sv" gives
    // sv. What stands before _, . or @ is lower-cased; two and three letters pass, while x,
    // toolong and d1 are refused.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, nullptr, "C", nullptr},
        {nullptr, nullptr, nullptr, "POSIX", nullptr},
        {nullptr, nullptr, nullptr, "C.UTF-8", nullptr},
        {nullptr, nullptr, "fr_FR", "de_DE", "fr"},
        {nullptr, "it_IT", "fr_FR", "de_DE", "it"},
        {nullptr, "C", nullptr, "de_DE", nullptr},
        {"pt_BR:en", "it_IT", nullptr, nullptr, "pt"},
        {":sv", nullptr, nullptr, "de", "sv"},
        {"", nullptr, nullptr, "es_ES", "es"},
        {nullptr, "", "", "nl_NL", "nl"},
        {nullptr, nullptr, nullptr, "EN_us", "en"},
        {nullptr, nullptr, nullptr, "sr@latin", "sr"},
        {nullptr, nullptr, nullptr, "haw_US", "haw"},
        {nullptr, nullptr, nullptr, "x", nullptr},
        {nullptr, nullptr, nullptr, "toolong_XX", nullptr},
        {nullptr, nullptr, nullptr, "d1_DE", nullptr},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.Set("LANGUAGE", c.language);
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        char buffer[64];
        // Filled with a marker, so that a Z in front after a failed lookup shows the buffer was
        // left alone.
        memset(buffer, 'Z', sizeof buffer);
        bool found = bf::GetCurrentUserPreferredLanguage(buffer);
        std::string label = std::string(c.language ? c.language : "-") + "," + (c.lcAll ? c.lcAll : "-") + "," +
                            (c.lcMessages ? c.lcMessages : "-") + "," + (c.lang ? c.lang : "-");
        if (c.expected) {
            EXPECT_TRUE(found) << label;
            EXPECT_STREQ(buffer, c.expected) << label;
        } else {
            EXPECT_FALSE(found) << label;
            EXPECT_EQ(buffer[0], 'Z') << label;
        }
    }
}

TEST(SystemServices, VersionIsModern)
{
    int major = 0;
    int minor = -1;
    bf::GetWindowsVersion(major, minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 0);
    struct Case {
        int major, minor;
        bool atLeast;
    };
    // The minor number matters only when the major ones are equal: 10.0 satisfies 0.99 but not
    // 10.1.
    const Case cases[] = {{6, 0, true}, {6, 1, true}, {6, 2, true}, {10, 0, true},
                          {10, 1, false}, {11, 0, false}, {0, 99, true}};
    for (const Case& c : cases)
        EXPECT_EQ(bf::IsWindowsVersionAtLeast(c.major, c.minor), c.atLeast) << c.major << "." << c.minor;
}

TEST(SystemServices, UserAppDataFolder)
{
    ScopedEnv env;
    env.Set("HOME", "/home/tester");
    env.Set("XDG_DATA_HOME", "/data/home/");
    EXPECT_EQ(bf::GetUserAppDataFolder(), u"/data/home");
    // A relative path is treated like an unset variable, so the folder under HOME is used.
    env.Set("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(bf::GetUserAppDataFolder(), u"/home/tester/.local/share");
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(bf::GetUserAppDataFolder(), u"/home/tester/.local/share");
}

TEST(SystemServices, UserDocumentsFolder)
{
    bf::test::TempDir home;
    ScopedEnv env;
    env.Set("HOME", home.Path().c_str());
    // Unset so that a configuration folder outside the temporary home cannot influence the result.
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_DOCUMENTS_DIR", (home.Path() + "/docs/here/").c_str());
    const std::u16string wideHome(home.Path().begin(), home.Path().end());
    EXPECT_EQ(bf::GetUserDocumentsFolder(), wideHome + u"/docs/here");
    // A relative value is ignored; ~/Documents is made and serves.
    env.Set("XDG_DOCUMENTS_DIR", "docs");
    EXPECT_EQ(bf::GetUserDocumentsFolder(), wideHome + u"/Documents");
    struct stat st;
    EXPECT_TRUE(stat((home.Path() + "/Documents").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST(SystemServices, HeadlessClipboard)
{
    std::u16string text = u"stale";
    // Nothing on the clipboard and an empty text on it are different: the first makes the read
    // fail, though it still empties the output, and the second reads successfully.
    platform::ClearHeadlessClipboard();
    EXPECT_FALSE(bf::GetClipboardText(text));
    EXPECT_TRUE(text.empty());

    EXPECT_TRUE(bf::SetClipboardText(u""));
    text = u"stale";
    EXPECT_TRUE(bf::GetClipboardText(text));
    EXPECT_TRUE(text.empty());

    const std::u16string rich = u"Gr\u00fc\u00dfe \U0001F600 \u65e5\u672c";
    EXPECT_TRUE(bf::SetClipboardText(rich));
    EXPECT_TRUE(bf::GetClipboardText(text));
    EXPECT_EQ(text, rich);
    platform::ClearHeadlessClipboard();
}

TEST(SystemServices, ClipboardOfTheWindowLayer)
{
    std::string held;
    // The handler exchanges UTF-8 while the functions under test take and return UTF-16. Its
    // lambdas refer to the local variable held, so the handler must be taken out before the test
    // returns.
    platform::SetClipboardHandler({[&](std::string& out) {
                                       out = held;
                                       return !held.empty();
                                   },
                                   [&](const std::string& in) {
                                       held = in;
                                       return true;
                                   }});
    EXPECT_TRUE(bf::SetClipboardText(u"\u00e9t\u00e9"));
    EXPECT_EQ(held, "\xc3\xa9t\xc3\xa9");
    std::u16string text;
    EXPECT_TRUE(bf::GetClipboardText(text));
    EXPECT_EQ(text, u"\u00e9t\u00e9");
    platform::SetClipboardHandler({});
}

} // namespace
