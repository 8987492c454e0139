/*
 * Each test writes a drevin.xml into the temporary game directory and lets a links object read it
 * through AttachButton against an owner window holding a probe button. A sound configuration
 * clears the button's hidden flag and fills a title, a picture and a link table, while a broken
 * one hides the button and makes AttachButton return false. The dialog test follows a press
 * further: the dialog hit-tests the table and reports to the owner, and the test then calls
 * OpenSelectedLink as the receiver of that message. Opened addresses are read back from the
 * platform layer's own record.
 */
#include "game/shell/MoreGamesLinks.h"

#include "ShellTestSupport.h"
#include "game/shell/MoreGamesDialog.h"
#include "platform/WebAddress.h"

namespace bf::test {
namespace {

using game::CMoreGamesLinks;

// A configuration with the picture "links.png" (8 x 6) and the links given.
std::string Config(const std::string& links, const std::string& image = "links.png")
{
    // The links text goes in as it stands, so callers pass complete URL elements or, for the
    // failing cases, plain text. The elements are siblings with no root around them.
    return "<ButtonTitle>More</ButtonTitle>\n<DialogTitle>Games</DialogTitle>\n<image>" + image + "</image>\n<links>" +
           links + "</links>\n";
}

class MoreGames : public ShellWindowsFixture {
protected:
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        // The picture becomes a texture on the null device.
        CTextureManager::GetInstance().ResetForTests();
        device->SetSourceSize(1366, 768);
        ASSERT_TRUE(device->SetMode(false, true, 1366, 768));
        // The record lives outside the fixture, so it is emptied here; the dialog test compares it
        // as a whole list and would otherwise also see addresses opened by an earlier test.
        platform::ClearOpenedWebAddresses();
        ASSERT_TRUE(WriteFileBytes(gameDir + "/links.png", ReadFileBytes(FixturePath("images/rgba8.png"))));
        // The picture for the case that is too narrow; the usual one is links.png.
        ASSERT_TRUE(WriteFileBytes(gameDir + "/tiny.jpg", ReadFileBytes(FixturePath("shell/narrow.jpg"))));
        owner = MakeWindow("owner", &messages);
        button = MakeProbe("more_games_button", nullptr);
        // Starts hidden, so a visible button after AttachButton proves that the call itself
        // cleared the flag.
        button->AddFlags(gui::kWidgetHidden);
        owner->AddChild(button);
    }
    void TearDown() override
    {
        // The order matters: the window and any dialog open in it go first, then the links object
        // with its picture, then the textures, then the base fixture. From here on the reference
        // "links" refers to a destroyed object and must not be used.
        owner.reset();
        held.reset();
        CTextureManager::GetInstance().ResetForTests();
        ShellWindowsFixture::TearDown();
    }
    bool Attach(const std::string& config)
    {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function returning bool.
        EXPECT_TRUE(WriteFileBytes(gameDir + "/drevin.xml", config));
        return links.AttachButton(*owner);
    }
    bool Hidden() const { return button->GetFlags() & gui::kWidgetHidden; }

    NullDeviceWindow window{1366, 768};
    std::unique_ptr<CRenderer> device = std::make_unique<CRenderer>();
    std::unique_ptr<core::CStandaloneApplicationWindows> system =
        std::make_unique<core::CStandaloneApplicationWindows>(false);
    // Dropped before the texture manager lets go of its surfaces.
    std::unique_ptr<CMoreGamesLinks> held = std::make_unique<CMoreGamesLinks>();
    // Bound to the object behind "held", so it must stay declared after it: members are
    // initialised in order of declaration.
    CMoreGamesLinks& links = *held;
    boost::intrusive_ptr<CProbeWindow> owner;
    boost::intrusive_ptr<CProbe> button;
};

TEST_F(MoreGames, ASoundConfigurationShowsTheButtonAndReadsEveryLink)
{
    ASSERT_TRUE(Attach(Config("<URL x=\"0\" y=\"0\" width=\"10\" height=\"10\">https://a.example/one</URL>\n"
                              "<URL x=\"5\" y=\"5\" width=\"10\" height=\"10\">https://b.example/two</URL>")));
    EXPECT_TRUE(links.IsEnabled());
    EXPECT_FALSE(Hidden());
    EXPECT_EQ(links.GetButtonTitle(), u"More");
    EXPECT_EQ(links.GetDialogTitle(), u"Games");
    ASSERT_NE(links.GetPicture(), nullptr);
    EXPECT_EQ(links.GetPicture()->GetWidth(), 8);
    game::MoreGamesLinkTable& table = links.GetTable();
    ASSERT_EQ(table.m_Count, 2);
    // Overlapping areas: the earlier one wins; the far edges are outside.
    EXPECT_EQ(table.HitTest(CPoint(7, 7)), u"https://a.example/one");
    // HitTest also stores the index of the link it found, or -1 when the point is in none.
    EXPECT_EQ(table.m_Hit, 0);
    // The first area covers 0 up to but not including 10 on both axes, the second 5 up to 15. So
    // (7, 7) is in both, (10, 10) only in the second, and (15, 5) in neither.
    EXPECT_EQ(table.HitTest(CPoint(10, 10)), u"https://b.example/two");
    EXPECT_EQ(table.HitTest(CPoint(15, 5)), u"");
    EXPECT_EQ(table.m_Hit, -1);
}

TEST_F(MoreGames, TheDemosConfigurationHasItsTwoLinks)
{
    // mkdir makes one level at a time and fails on an existing directory, so the parent comes
    // first and the game directory must not have a gui folder yet.
    ASSERT_EQ(mkdir((gameDir + "/gui").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((gameDir + "/gui/moregames").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileBytes(gameDir + "/gui/moregames/more_games.png",
                               ReadFileBytes(FixturePath("../../data/gui/moregames/more_games.png"))));
    ASSERT_TRUE(Attach(ReadFileBytes(FixturePath("../../data/drevin.xml"))));
    EXPECT_EQ(links.GetTable().m_Count, 2);
    EXPECT_EQ(links.GetPicture()->GetWidth(), 600);
}

TEST_F(MoreGames, EveryBrokenSetUpLeavesTheButtonHidden)
{
    const std::string link = "<URL x=\"0\" y=\"0\" width=\"10\" height=\"10\">https://a.example</URL>";
    // Each row damages one stage of the reading: titles, image tag, picture file, its size or
    // place, and the links. The last row's element has no height, so no usable link is left and
    // the whole set-up is refused.
    const struct {
        const char* what;
        std::string config;
    } cases[] = {
        {"no button title", "<DialogTitle>G</DialogTitle><image>links.png</image><links>" + link + "</links>"},
        {"an empty dialog title", "<ButtonTitle>M</ButtonTitle><DialogTitle></DialogTitle><image>links.png</image>"},
        {"an unclosed image tag", "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image>links.png"},
        {"a missing picture", Config(link, "none.png")},
        {"a picture under 3 pixels wide", Config(link, "tiny.jpg")},
        {"a picture outside the game", Config(link, "../links.png")},
        {"no URL element", Config("nothing here")},
        {"only broken links", Config("<URL x=\"1\" y=\"2\" width=\"3\">https://a</URL>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMoreGamesLinks fresh;  // every one of them fails before it keeps a picture
        // The opposite start from SetUp: the button is made visible, so finding it hidden
        // afterwards shows that the failed attach hid it.
        button->RemoveFlags(gui::kWidgetHidden);
        ASSERT_TRUE(WriteFileBytes(gameDir + "/drevin.xml", c.config));
        EXPECT_FALSE(fresh.AttachButton(*owner));
        EXPECT_FALSE(fresh.IsEnabled());
        EXPECT_TRUE(Hidden());
    }
    // No file at all, and no button to attach to.
    std::remove((gameDir + "/drevin.xml").c_str());
    EXPECT_FALSE(links.AttachButton(*owner));
    auto bare = MakeWindow("bare", nullptr);
    EXPECT_FALSE(links.AttachButton(*bare));
}

TEST_F(MoreGames, ABadNumberRejectsOnlyItsLinkAndAtMostTwentyAreRead)
{
    std::string list;
    // Six values that are not whole decimal numbers in range: an exponent, a number beyond 32
    // bits, a leading space, nothing, trailing letters and a sign without digits. Each drops its
    // own element and the reading goes on.
    for (const char* bad : {"x=\"1e3\"", "x=\"99999999999\"", "x=\" 4\"", "x=\"\"", "x=\"12ab\"", "x=\"-\""})
        list += std::string("<URL ") + bad + " y=\"0\" width=\"1\" height=\"1\">https://bad.example</URL>";
    // Signs of either kind are accepted, so this becomes the first entry with x -2 and y 3.
    list += "<URL x=\"-2\" y=\"+3\" width=\"4\" height=\"5\">https://good.example</URL>";
    // Sound numbers but no address: this element is dropped too and takes no place in the table.
    list += "<URL x=\"0\" y=\"0\" width=\"1\" height=\"1\"></URL>";
    for (int i = 0; i < 25; ++i)
        list += "<URL x=\"" + std::to_string(100 + i) + "\" y=\"0\" width=\"1\" height=\"1\">https://n" +
                std::to_string(i) + ".example</URL>";
    ASSERT_TRUE(Attach(Config(list)));
    const game::MoreGamesLinkTable& table = links.GetTable();
    ASSERT_EQ(table.m_Count, 20);
    EXPECT_EQ(table.m_Links[0], u"https://good.example");
    EXPECT_FLOAT_EQ(table.m_Areas[0].x, -2);
    EXPECT_FLOAT_EQ(table.m_Areas[0].y, 3);
    // The good link and the 25 numbered ones make 26 candidates for 20 places. Index 0 is the good
    // link and index i holds number i - 1, so the last place, 19, has n18.
    EXPECT_EQ(table.m_Links[19], u"https://n18.example");
}

TEST_F(MoreGames, TheDialogIsCentredAndOpensOnlyWebAddressesOnceAPress)
{
    platform::headless::Enable(true);
    ASSERT_TRUE(Attach(Config("<URL x=\"0\" y=\"0\" width=\"100\" height=\"100\">https://a.example/x</URL>"
                              "<URL x=\"200\" y=\"0\" width=\"100\" height=\"100\">file:///etc/passwd</URL>")));
    auto dialog = links.OpenDialog();
    ASSERT_EQ(owner->GetChildWindow(), dialog);
    // The dialog is 640 by 500, which puts it at (363, 134) on the 1366 by 768 area.
    EXPECT_FLOAT_EQ(dialog->GetPosition().x, (1366 - 640) / 2.0f);
    EXPECT_FLOAT_EQ(dialog->GetPosition().y, (768 - 500) / 2.0f);
    messages.clear();
    // Both passes of a press are sent. The results go into locals first, since joining the calls
    // with || would skip the second pass whenever the first returned true.
    auto press = [&](int x, int y) {
        const bool first = dialog->OnMouseDown(CPoint(x, y), 0, 0, false);
        const bool second = dialog->OnMouseDown(CPoint(x, y), 0, 0, true);
        return first || second;
    };
    EXPECT_TRUE(press(10, 10));
    EXPECT_EQ(TakeMessages(messages), Log{"message more_games_dialog_open_link from more_games_dialog"}) << "once a press";
    // The dialog only reports the press; opening the address is a separate step, done here by the
    // test.
    links.OpenSelectedLink();
    EXPECT_EQ(platform::GetOpenedWebAddresses(), std::vector<std::string>{"https://a.example/x"});
    EXPECT_TRUE(press(210, 10));
    links.OpenSelectedLink();
    // The chosen link is still remembered although it is refused, and the count of opened
    // addresses stays at the one from the first press.
    EXPECT_EQ(links.GetChosenLink(), u"file:///etc/passwd");
    EXPECT_EQ(platform::GetOpenedWebAddresses().size(), 1u) << "not a web address";
    EXPECT_FALSE(press(150, 150)) << "outside every area";
    // Removes the message left by the second press, so that the next comparison sees the closing
    // message alone.
    TakeMessages(messages);
    dialog->OnMessage("pressed", dialog->GetCloseButton());
    EXPECT_EQ(TakeMessages(messages), Log{"message more_games_dialog_destroyed from more_games_dialog"});
}

} // namespace
} // namespace bf::test
