/*
 * Checks how sound declarations in XML become a binary block, and which blocks are taken back.
 * Tests build a block in memory with BuildFromXml and read it through small helpers that copy
 * records out by byte offset, so the layout itself is under test. The file-based tests run in a
 * temporary current directory, where Load picks between a dump and its XML source under
 * "properties". IsOwned tells them which one was used: true after XML, false after a dump. One
 * sample document serves most tests, so its order and count of sounds are built into their
 * expected numbers.
 */
#include "sound/SoundDeclarations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "support/TestSupport.h"

namespace bf::sound {
namespace {

// Other tests rely on this text: it must give six sounds, and the second must be "click" in group
// "sound", since the malformed-dump cases patch that record's bytes. It stays an array, not a
// pointer, because a later test takes its length with sizeof.
const char kDocument[] = R"(<?xml version="1.0" encoding="utf-8"?>
<sounds>
  <sound id="outside" file="Sounds\Click.OGG" />
  <sound_group flags="streamed,load_on_demand">
    <sound id="click" file="sfx/click.ogg" group_template="sound" balance="-0.5" volume="80.5"
           priority="3" repeat="-1" max_concurrent_sound_play="2" concurrent_sound_play_delay="250"
           speed="1.25" flags="ignored" />
    <sound_group>
      <sound id="inner" file="sfx/inner.ogg" />
    </sound_group>
    <sound id="after_inner" file="sfx/after.ogg" />
  </sound_group>
  <sound_group flags="none">
    <sound id="click" file="sfx/click2.ogg" volume="12" priority="99999999999" repeat="x" />
  </sound_group>
  <other><sound id="deep" file="a/b.ogg"><child id="not_mine" volume="1"/></sound></other>
</sounds>
)";

// EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns a
// value. After a failure the caller still gets the block, so callers assert its size or count
// before reading records.
std::vector<uint8_t> Build(const std::string& xml) {
    std::vector<uint8_t> block;
    EXPECT_TRUE(CSoundDeclarations::BuildFromXml(xml.data(), xml.size(), block));
    return block;
}

// Records follow an 8-byte header and take 352 bytes each, so record 1 starts at 8 + 352 = 360.
// There is no bounds check: index must be below the count. Copying avoids any alignment demand on
// the vector's bytes, and the cast to void* marks the raw overwrite of a class object as intended.
SoundDeclaration RecordOf(const std::vector<uint8_t>& block, uint32_t index) {
    SoundDeclaration record;
    std::memcpy(static_cast<void*>(&record), block.data() + 8 + 352 * size_t(index), 352);
    return record;
}

// The count sits in bytes 4 to 7, after the four magic bytes, in the machine's own byte order. The
// block must hold at least the 8-byte header.
uint32_t CountOf(const std::vector<uint8_t>& block) {
    uint32_t count;
    std::memcpy(&count, block.data() + 4, 4);
    return count;
}

// Recomputes the hash over the stored length, so a record whose text was cut or filled in without
// updating its hash is caught.
bool HashIsComputed(const CFixedStringBase<char>& text) {
    return text.m_Hash == CFixedStringBase<char>::HashOf(text.Chars(), text.m_Length);
}

TEST(SoundDeclarations, XmlBecomesRecordsInDocumentOrder) {
    const std::vector<uint8_t> block = Build(kDocument);
    ASSERT_EQ(block.size(), 8u + 352u * 6);
    EXPECT_EQ(std::memcmp(block.data(), "SNDS", 4), 0);
    ASSERT_EQ(CountOf(block), 6u);

    // Rows are filled by position, so the order of these fields must match the initializers below.
    struct Expected {
        const char* id;
        const char* file;
        const char* group;
        float balance, volume;
        int priority, repeat, maxConcurrent;
        uint32_t flags;
        float delay, speed;
    } expected[] = {
        // Outside any group: no flags; the path is lower-cased with '/'.
        {"outside", "sounds/click.ogg", "", 0.0f, 100.0f, 0, 1, -1, 0, -1.0f, 1.0f},
        // Every number given; "flags" on the sound itself is ignored.
        {"click", "sfx/click.ogg", "sound", -0.5f, 80.5f, 3, -1, 2, 1, 250.0f, 1.25f},
        // A nested group without "flags" has its own 0.
        {"inner", "sfx/inner.ogg", "", 0.0f, 100.0f, 0, 1, -1, 0, -1.0f, 1.0f},
        // Back in the outer group.
        {"after_inner", "sfx/after.ogg", "", 0.0f, 100.0f, 0, 1, -1, 1, -1.0f, 1.0f},
        // The same id again: a second record; numbers as atoi reads them, saturated.
        {"click", "sfx/click2.ogg", "", 0.0f, 12.0f, INT_MAX, 0, -1, 0, -1.0f, 1.0f},
        // Anywhere in the document; attributes of a child element are not the sound's.
        {"deep", "a/b.ogg", "", 0.0f, 100.0f, 0, 1, -1, 0, -1.0f, 1.0f},
    };
    for (uint32_t i = 0; i < 6; ++i) {
        const SoundDeclaration r = RecordOf(block, i);
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(r.m_Id.Compare(e.id), 0);
        EXPECT_EQ(r.m_File.Compare(e.file), 0);
        EXPECT_EQ(r.m_Group.Compare(e.group), 0);
        EXPECT_EQ(r.m_Balance, e.balance);
        EXPECT_EQ(r.m_Volume, e.volume);
        EXPECT_EQ(r.m_Priority, e.priority);
        EXPECT_EQ(r.m_Repeat, e.repeat);
        EXPECT_EQ(r.m_MaxConcurrent, e.maxConcurrent);
        EXPECT_EQ(r.m_Flags, e.flags);
        EXPECT_EQ(r.m_ConcurrentDelay, e.delay);
        EXPECT_EQ(r.m_Speed, e.speed);
        // Stored images with their capacities and hashes.
        EXPECT_EQ(r.m_File.m_Capacity, 120);
        // A capacity counts the terminator too: 88 leaves room for 87 characters of id.
        EXPECT_EQ(r.m_Id.m_Capacity, 88);
        EXPECT_TRUE(HashIsComputed(r.m_File) && HashIsComputed(r.m_Id) && HashIsComputed(r.m_Group));
    }
    EXPECT_TRUE(CSoundDeclarations::CheckDump(block.data(), block.size()));
}

TEST(SoundDeclarations, NumbersAndOverlongValues) {
    test::TempDir dir;
    const std::string logPath = dir / "log.txt";
    // The log must be open before Build, since the cut messages are written while the block is
    // built. Widening the path char by char is right for ASCII alone.
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());  // ASCII path
    const std::string longId(200, 'i');
    const std::string longFile(2000, 'F');
    const std::vector<uint8_t> block = Build(std::string("<?xml version=\"1.0\"?><r>") + "<sound id=\"" + longId +
                                             "\" file=\"" + longFile +
                                             "\" volume=\" 1e3\" balance=\"-0.25x\" speed=\"1e99\""
                                             " concurrent_sound_play_delay=\"abc\" priority=\"-7\"/></r>");
    // Closed before the file is read back below, so that the messages are all in it.
    CLog::GetInstance().Close();
    ASSERT_EQ(CountOf(block), 1u);
    const SoundDeclaration r = RecordOf(block, 0);
    EXPECT_EQ(r.m_Id.m_Length, 87);
    EXPECT_EQ(std::string(r.m_Id.Chars()), longId.substr(0, 87));
    EXPECT_EQ(std::string(r.m_File.Chars()), std::string(119, 'f'));
    // A leading space and an exponent are accepted: " 1e3" gives 1000. The next value, "-0.25x",
    // is read up to the first character that doesn't fit.
    EXPECT_EQ(r.m_Volume, 1000.0f);
    EXPECT_EQ(r.m_Balance, -0.25f);
    EXPECT_EQ(r.m_Speed, 3.4028234663852886e38f);  // saturated at the float range
    EXPECT_EQ(r.m_ConcurrentDelay, 0.0f);           // given but not a number
    EXPECT_EQ(r.m_Priority, -7);
    const std::string log = test::ReadFileBytes(logPath);
    EXPECT_NE(log.find("\"id\" value of 200 characters cut to 87"), std::string::npos) << log;
    // The file value is cut twice: the reader shortens 2000 characters to 1023, then the record's
    // field shortens those to 119. The id, at 200, is under the first limit and is cut once.
    EXPECT_NE(log.find("attribute value of 2000 characters cut to 1023"), std::string::npos) << log;
    EXPECT_NE(log.find("\"file\" value of 1023 characters cut to 119"), std::string::npos) << log;
}

TEST(SoundDeclarations, DocumentsWithoutSounds) {
    for (const char* xml : {"<?xml version=\"1.0\"?><sounds><sound_group flags=\"load_on_demand\"/></sounds>",
                            "<?xml?>", "</sound_group></sound>"}) {
        SCOPED_TRACE(xml);
        std::vector<uint8_t> block;
        CSoundDeclarations::BuildFromXml(xml, std::strlen(xml), block);
        // A block without sounds is still a valid one: the 8-byte header with a count of 0.
        ASSERT_EQ(block.size(), 8u);
        EXPECT_EQ(CountOf(block), 0u);
        EXPECT_TRUE(CSoundDeclarations::CheckDump(block.data(), block.size()));
    }
    // Not an XML document: the reader refuses it and the block is empty.
    std::vector<uint8_t> block;
    EXPECT_FALSE(CSoundDeclarations::BuildFromXml("plain", 5, block));
    EXPECT_EQ(block.size(), 8u);
}

// m_Dir must be declared before m_Inside, which is built from its path; destruction in reverse
// order then ends the stay in the directory before the directory object goes.
class SoundDeclarationsFiles : public ::testing::Test {
protected:
    SoundDeclarationsFiles() : m_Inside(m_Dir.Path()) { std::filesystem::create_directory(m_Dir / "properties"); }
    void WriteXml(const std::string& xml) { ASSERT_TRUE(test::WriteFileBytes(m_Dir / "properties/sounds.xml", xml)); }
    // Building the string from iterators keeps the zero bytes that a dump is full of.
    void WriteDump(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(m_Dir / "properties/sounds.bindump", std::string(bytes.begin(), bytes.end())));
    }

    test::TempDir m_Dir;
    test::ScopedCurrentDir m_Inside;
    CVirtualFileSystem m_Files;
};

TEST_F(SoundDeclarationsFiles, XmlToDumpToLoadIsIdentical) {
    WriteXml(kDocument);
    CSoundDeclarations fromXml;
    ASSERT_TRUE(fromXml.Load(m_Files));
    EXPECT_TRUE(fromXml.IsOwned());
    ASSERT_EQ(fromXml.GetCount(), 6u);
    ASSERT_TRUE(fromXml.SaveDump());

    CSoundDeclarations fromDump;
    // Both files exist by now, so this also shows that the dump is preferred to the XML.
    ASSERT_TRUE(fromDump.Load(m_Files));
    EXPECT_FALSE(fromDump.IsOwned());
    ASSERT_EQ(fromDump.GetSize(), fromXml.GetSize());
    EXPECT_EQ(std::memcmp(fromDump.GetData(), fromXml.GetData(), fromXml.GetSize()), 0);
    EXPECT_EQ(fromDump.GetDeclaration(1).m_Id.Compare("click"), 0);
    EXPECT_EQ(fromDump.GetDeclaration(1).m_Volume, 80.5f);
    // The dump read back is not written out again.
    EXPECT_FALSE(fromDump.SaveDump());

    // The tool's path gives the same bytes.
    std::vector<uint8_t> compiled;
    // The -1 leaves out the literal's terminating zero, which is not part of the document.
    CSoundDeclarations::BuildFromXml(kDocument, sizeof(kDocument) - 1, compiled);
    EXPECT_EQ(test::ReadFileBytes(m_Dir / "properties/sounds.bindump"), std::string(compiled.begin(), compiled.end()));

    fromDump.Unload();
    EXPECT_EQ(fromDump.GetData(), nullptr);
    EXPECT_EQ(fromDump.GetCount(), 0u);
}

TEST_F(SoundDeclarationsFiles, NothingToLoad) {
    CSoundDeclarations declarations;
    EXPECT_FALSE(declarations.Load(m_Files));
    EXPECT_EQ(declarations.GetData(), nullptr);
    EXPECT_EQ(declarations.GetCount(), 0u);
    EXPECT_FALSE(declarations.SaveDump());
    EXPECT_FALSE(declarations.ParseXml("properties/missing.xml"));
}

TEST_F(SoundDeclarationsFiles, MalformedDumpsAreRefused) {
    const std::vector<uint8_t> good = Build(kDocument);
    ASSERT_TRUE(CSoundDeclarations::CheckDump(good.data(), good.size()));
    // Patches a copy, so good stays intact for the next case. The offset plus the patch must lie
    // within the block, as memcpy checks nothing.
    auto changed = [&good](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        std::memcpy(copy.data() + offset, bytes.data(), bytes.size());
        return copy;
    };
    // Field offsets below count from this record's start, 360: file at 0, id at 128, group at 224.
    // In a string the length comes first, the capacity at +2 and the characters at +8. So 224 + 8
    // + 5 hits the zero that ends "sound". Multi-byte patches are little-endian. A count of 7
    // would need 2472 bytes and 5 only 1768, while the block has 2120; both must be refused.
    const size_t second = 8 + 352;
    struct Case {
        const char* what;
        std::vector<uint8_t> dump;
    } cases[] = {
        {"empty", {}},
        {"header cut", {'S', 'N', 'D', 'S', 0, 0}},
        {"magic", changed(0, {'S', 'N', 'D', '1'})},
        {"count beyond the size", changed(4, {7, 0, 0, 0})},
        {"count below the size", changed(4, {5, 0, 0, 0})},
        {"huge count", changed(4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"record cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"file length at capacity", changed(second + 0, {120, 0})},
        {"id capacity", changed(second + 128 + 2, {87, 0})},
        {"group without terminator", changed(second + 224 + 8 + 5, {'x'})},  // after "sound"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CSoundDeclarations::CheckDump(c.dump.data(), c.dump.size()));
    }
    // Unaligned blocks are checked through copies.
    std::vector<uint8_t> shifted(good.size() + 1);
    // Starting one byte into the buffer puts the header and records at odd addresses.
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    EXPECT_TRUE(CSoundDeclarations::CheckDump(shifted.data() + 1, good.size()));

    // A refused dump gives way to the XML source, else to nothing.
    WriteDump(cases[3].dump);
    CSoundDeclarations declarations;
    // No XML exists yet, so the refused dump, cases[3] with its count of 7, leaves nothing to fall
    // back on. Reordering the cases changes which dump is tested here.
    EXPECT_FALSE(declarations.Load(m_Files));
    EXPECT_EQ(declarations.GetData(), nullptr);
    WriteXml(kDocument);
    // The same object can load again after a failure. The bad dump is still on disk, so owned data
    // proves that the XML was used.
    ASSERT_TRUE(declarations.Load(m_Files));
    EXPECT_TRUE(declarations.IsOwned());
    EXPECT_EQ(declarations.GetCount(), 6u);
}

} // namespace
} // namespace bf::sound
