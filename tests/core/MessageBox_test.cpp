/*
 * Checks that a message box is written to the log and then either shown or held back. The fixture
 * opens the log on a temporary file and clears the list in which the platform layer records boxes,
 * so each test compares the two: the text on disk and the boxes recorded. Silent mode and calls
 * from other threads must leave only the log entry. The remaining tests cover text encodings, the
 * length limit of formatted messages, and a handler that takes the place of the recorded box.
 */
#include "core/MessageBox.h"

#include "core/Log.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using platform::GetRecordedMessageBoxes;

// Each test logs into a fresh file, starts with no recorded boxes and leaves
// messages shown.
class MessageBoxTest : public ::testing::Test {
protected:
    // The log, the recorded boxes and the silent flag belong to the whole process, so each is set
    // here rather than taken over from an earlier test.
    void SetUp() override
    {
        m_Path = m_Dir / "log.bflog";
        std::u16string wide(m_Path.begin(), m_Path.end());
        bf::CLog::GetInstance().Open(wide.c_str());
        platform::ClearRecordedMessageBoxes();
        bf::SetSilentMessages(false);
    }
    void TearDown() override
    {
        bf::CLog::GetInstance().Close();
        platform::ClearRecordedMessageBoxes();
        bf::SetSilentMessages(false);
    }
    // What is on disk now, without flushing the log first.
    std::string OnDisk() { return bf::test::ReadFileBytes(m_Path); }

    bf::test::TempDir m_Dir;
    std::string m_Path;
};

TEST_F(MessageBoxTest, BoxIsLoggedFlushedAndShown)
{
    bf::ShowMessageBox("Error", "Cannot open file data.xml");
    // The entry has level 1, which does not by itself force a flush, so finding it on disk shows
    // that ShowMessageBox flushed the log.
    EXPECT_NE(OnDisk().find("[message][1]: caption: Error\nmessage: Cannot open file data.xml\n"), std::string::npos);
    auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Cannot open file data.xml");
}

TEST_F(MessageBoxTest, SilentMessagesAreOnlyLogged)
{
    bf::SetSilentMessages(true);
    EXPECT_TRUE(bf::GetSilentMessages());
    bf::ShowMessageBox("Warning", "No audio device");
    bf::ShowMessageBoxW(u"Warning", u"No audio device (wide)");
    std::string text = OnDisk();
    EXPECT_NE(text.find("caption: Warning\nmessage: No audio device\n"), std::string::npos);
    EXPECT_NE(text.find("caption: Warning\nmessage: No audio device (wide)\n"), std::string::npos);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, BoxesFromOtherThreadsAreOnlyLogged)
{
    std::thread worker([] {
        bf::ShowMessageBox("Error", "from a worker");
        bf::ShowMessageFormatW(u"Error", u"from a worker, %ls", u"wide");
    });
    // Both calls must have returned before the file and the recorded boxes are read.
    worker.join();
    std::string text = OnDisk();
    EXPECT_NE(text.find("message: from a worker\n"), std::string::npos);
    EXPECT_NE(text.find("message: from a worker, wide\n"), std::string::npos);
    // Silent mode is off here, so it is the calling thread alone that keeps the boxes from being
    // shown.
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, FamilyCaptionsAndTextEncodings)
{
    bf::ShowMessage("plain notice");
    bf::ShowMessageW(u"wide notice \u00e9");
    // A lone 0xE9 is not valid UTF-8 and is read as Windows-1252, while the pair 0xC3 0xA9 below
    // is valid and kept. Both boxes end up with the same UTF-8 text.
    bf::ShowMessageBox("Warning", "caf\xe9");   // Windows-1252
    bf::ShowMessageBox("Warning", "caf\xc3\xa9"); // UTF-8
    bf::ShowMessageFormat("Error", "%d files, first %s", 3, "a.png");
    bf::ShowMessageFormatW(u"Error", u"%d files, first %ls", 2, u"b.png");
    auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    // The calls without a caption argument use "Message".
    EXPECT_EQ(boxes[0].caption, "Message");
    EXPECT_EQ(boxes[0].text, "plain notice");
    EXPECT_EQ(boxes[1].caption, "Message");
    EXPECT_EQ(boxes[1].text, "wide notice \xc3\xa9");
    EXPECT_EQ(boxes[2].text, "caf\xc3\xa9");
    EXPECT_EQ(boxes[3].text, "caf\xc3\xa9");
    EXPECT_EQ(boxes[4].text, "3 files, first a.png");
    EXPECT_EQ(boxes[5].text, "2 files, first b.png");
    EXPECT_NE(OnDisk().find("caption: Message\nmessage: wide notice \xc3\xa9\n"), std::string::npos);
}

TEST_F(MessageBoxTest, FormattedTextIsCutAt2047Characters)
{
    std::string longText(3000, 'n');
    bf::ShowMessageFormat("Error", "%s", longText.c_str());
    std::u16string longWide(3000, u'w');
    bf::ShowMessageFormatW(u"Error", u"%ls", longWide.c_str());
    // A cut through a multi-byte character drops the whole character.
    std::string accented = std::string(2046, 'a') + "\xc3\xa9";
    // The text is 2046 + 2 = 2048 bytes, so a cut at 2047 falls between the two bytes of the last
    // letter. Keeping the first alone would leave invalid UTF-8, so 2046 bytes remain.
    bf::ShowMessageFormat("Error", "%s", accented.c_str());
    auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, std::string(2047, 'n'));
    EXPECT_EQ(boxes[1].text, std::string(2047, 'w'));
    EXPECT_EQ(boxes[2].text, std::string(2046, 'a'));
}

TEST_F(MessageBoxTest, InstalledFormShowsTheBox)
{
    std::string shown;
    // The handler holds a reference to the local string, so it has to be removed before the test
    // returns.
    platform::SetMessageBoxHandler([&](const char* caption, const char* text) {
        shown = std::string(caption) + "|" + text;
    });
    bf::ShowMessageBoxW(u"Error", u"\u65e5\u672c");
    platform::SetMessageBoxHandler({});
    // The handler gets UTF-8 even from the wide call: two characters, three bytes each.
    EXPECT_EQ(shown, "Error|\xe6\x97\xa5\xe6\x9c\xac");
    // An installed handler replaces the recording, so the box is not counted twice.
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

} // namespace
