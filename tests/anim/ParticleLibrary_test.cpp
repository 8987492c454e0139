/*
 * Checks how particle declarations travel from XML text to a sorted block of fixed-size records,
 * and from there to a binary dump and back. Parser tests pass text straight to the static
 * functions, while library tests write files under "properties" and call Load again after each
 * change. Load takes "properties/particles.bindump" first, then "properties/particle.xml", then
 * the files of "properties/particles". A dump that is refused leaves the library without data and
 * does not fall back to the XML, so the order in which a test creates these files matters.
 */
#include "anim/ParticleLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Returns the records in document order, since sorting is not part of parsing: the test below
// finds an unnamed record behind "fire".
std::vector<ParticleDeclaration> Parse(const std::string& body) {
    const std::string xml = kHead + body;
    std::vector<ParticleDeclaration> list;
    CParticleDeclarations::ParseXml(xml.data(), xml.size(), list);
    return list;
}

// A string holds the dump's zero bytes too, because it is built from a range, and lets tests cut,
// extend and patch the image easily.
std::string DumpOf(const std::string& body) {
    const auto dump = CParticleDeclarations::BuildDump(Parse(body));
    return std::string(dump.begin(), dump.end());
}

class ParticleLibraryTest : public test::GameFolderTest<CParticleDeclarations> {
protected:
    // The folder is created after the base set-up because its relative path depends on the current
    // directory at that moment.
    void SetUp() override {
        GameFolderTest::SetUp();
        std::filesystem::create_directories("properties/particles");
    }
};

TEST(ParticleDeclarationTest, ReadsEveryAttributeAndKeepsDefaults) {
    const auto list = Parse(
        "<particles>"
        "<particle id=\"fire\" pos=\"1 2\" direction=\"0.5\" spread=\"1\" start_speed_max=\"10\" start_speed_min=\"5\""
        " rad_acc_max=\"3\" rad_acc_min=\"-3\" tang_acc_max=\"4\" tang_acc_min=\"-4\" grav_max=\"9\" grav_min=\"8\""
        " wind_max=\"2\" wind_min=\"1\" life_time_max=\"1000\" life_time_min=\"500\" max_life_particles=\"100\""
        " emission=\"30\" system_life_time=\"2000\" flags=\"4096\" wind_direction=\"1.5\" emiter_type=\"1\""
        " emiter_size=\"40 20\" emiter_angle=\"0.25\" spin=\"1 2 3 4 5\" size=\"0.5 1 2\" start_color=\"-1\""
        " mid_color=\"16711680\" end_color=\"-16777216\" var_color=\"0\" base_var_color=\"4294967295\""
        " tex_id=\"spark\" unknown=\"7\" Emission=\"99\"/>"
        "<other emission=\"5\"/>"
        "<particle/>"
        "</particles>");
    // Three elements are given, but the one called "other" is not a particle and adds no record.
    ASSERT_EQ(list.size(), 2u);
    const ParticleDeclaration& d = list[0];
    EXPECT_STREQ(d.m_Id.Chars(), "fire");
    EXPECT_FLOAT_EQ(d.m_Position.y, 2);
    EXPECT_FLOAT_EQ(d.m_Direction, 0.5f);
    EXPECT_FLOAT_EQ(d.m_RadialAccMin, -3);
    EXPECT_FLOAT_EQ(d.m_TangentialAccMax, 4);
    EXPECT_FLOAT_EQ(d.m_GravityMin, 8);
    EXPECT_FLOAT_EQ(d.m_WindMin, 1);
    EXPECT_FLOAT_EQ(d.m_LifeTimeMin, 500);
    EXPECT_EQ(d.m_MaxLifeParticles, 100);
    // The later Emission="99" does not replace the 30, as attribute names are case-sensitive.
    EXPECT_FLOAT_EQ(d.m_Emission, 30);
    EXPECT_FLOAT_EQ(d.m_SystemLifeTime, 2000);
    EXPECT_EQ(d.m_Flags, 4096);
    EXPECT_FLOAT_EQ(d.m_WindDirection, 1.5f);
    EXPECT_EQ(d.m_EmitterType, 1);
    EXPECT_FLOAT_EQ(d.m_EmitterSize.x, 40);
    EXPECT_FLOAT_EQ(d.m_EmitterAngle, 0.25f);
    EXPECT_FLOAT_EQ(d.m_Spin[4], 5);
    // Fields behind the last number read keep their defaults.
    EXPECT_FLOAT_EQ(d.m_Size[2], 2);
    EXPECT_FLOAT_EQ(d.m_Size[3], 0);
    EXPECT_EQ(d.m_StartColor.alpha, 255);
    // 16711680 is 0x00FF0000, so the red is full and the alpha is 0. A colour written without its
    // high byte is transparent.
    EXPECT_EQ(d.m_MidColor.red, 255);
    EXPECT_EQ(d.m_MidColor.green, 0);
    EXPECT_EQ(d.m_MidColor.alpha, 0);
    EXPECT_EQ(d.m_EndColor.red, 0);
    EXPECT_EQ(d.m_EndColor.alpha, 255);
    EXPECT_EQ(d.m_VarColor.red, 0);
    // 4294967295 does not fit a signed 32-bit number and ends up as 2147483647, or 0x7FFFFFFF,
    // whose high byte is 127.
    EXPECT_EQ(d.m_BaseVarColor.alpha, 127);
    EXPECT_STREQ(d.m_TextureId.Chars(), "spark");
    // The parser must store the same hash that a ParticleId computes, or the two would not agree
    // in a lookup.
    EXPECT_EQ(d.m_Id.m_Hash, ParticleId("fire").CachedOrComputedHash());

    // A declaration that gives nothing: the defaults, unspecified ones 0.
    const ParticleDeclaration& empty = list[1];
    EXPECT_TRUE(empty.m_Id.IsEmpty());
    // The capacity counts the terminator, so an id holds at most 87 characters.
    EXPECT_EQ(empty.m_Id.m_Capacity, 88);
    EXPECT_FLOAT_EQ(empty.m_Reserved, 0.0001f);
    EXPECT_FLOAT_EQ(empty.m_Emission, 0);
    EXPECT_FLOAT_EQ(empty.m_WindMax + empty.m_WindMin + empty.m_SystemLifeTime + empty.m_WindDirection, 0);
    EXPECT_EQ(empty.m_Flags, 0);
    for (const CColor* c : {&empty.m_StartColor, &empty.m_MidColor, &empty.m_EndColor, &empty.m_VarColor,
                            &empty.m_BaseVarColor})
        EXPECT_EQ(c->ToArgb(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(empty.m_WindVector.x, 0);
}

TEST(ParticleDeclarationTest, LongValuesAreCut) {
    // The value buffer keeps 255 characters: the digit behind 260 spaces is lost.
    const auto list = Parse("<particle id=\"" + std::string(300, 'a') + "\" emission=\"" + std::string(260, ' ') +
                            "5\" spread=\"" + std::string(250, ' ') + "5\"/>");
    ASSERT_EQ(list.size(), 1u);
    // The 300 letters are cut twice, to 255 by the value buffer and then to 87 by the id's own
    // capacity.
    EXPECT_EQ(list[0].m_Id.GetLength(), 87);
    EXPECT_FLOAT_EQ(list[0].m_Emission, 0);
    // Here 250 spaces and the digit make 251 characters, which fit, and leading spaces do not
    // disturb the number.
    EXPECT_FLOAT_EQ(list[0].m_Spread, 5);
}

// The ids are spread over two files so that neither file order nor document order gives the sorted
// result: the unnamed record, b, c, d.
TEST_F(ParticleLibraryTest, SortsRecordsOfEveryFileAndFindsThem) {
    // Without "properties/particle.xml", every file of the folder.
    ASSERT_TRUE(WriteFileBytes("properties/particles/z.xml",
                               kHead + std::string("<p><particle id=\"b\" emission=\"2\"/><particle id=\"d\"/></p>")));
    ASSERT_TRUE(WriteFileBytes("properties/particles/a.xml",
                               kHead + std::string("<p><particle id=\"c\"/><particle emission=\"9\"/></p>")));
    const CParticleDeclarations& library = Load();
    ASSERT_EQ(library.GetCount(), 4u);
    // The records follow an 8-byte header and can be read in place as an array.
    const auto* records = reinterpret_cast<const ParticleDeclaration*>(library.GetData() + 8);
    EXPECT_TRUE(records[0].m_Id.IsEmpty());
    EXPECT_STREQ(records[1].m_Id.Chars(), "b");
    EXPECT_STREQ(records[3].m_Id.Chars(), "d");
    ASSERT_NE(library.Find(ParticleId("b")), nullptr);
    EXPECT_FLOAT_EQ(library.Find(ParticleId("b"))->m_Emission, 2);
    EXPECT_NE(library.Find(ParticleId("c")), nullptr);
    EXPECT_EQ(library.Find(ParticleId("x")), nullptr);

    // "properties/particle.xml" replaces the folder.
    ASSERT_TRUE(WriteFileBytes("properties/particle.xml", kHead + std::string("<p><particle id=\"only\"/></p>")));
    // Load is called anew here, so the checks from now on go through m_Library and no longer use
    // the earlier reference.
    EXPECT_EQ(Load().GetCount(), 1u);
    EXPECT_NE(m_Library->Find(ParticleId("only")), nullptr);

    // No source: an empty database that finds nothing.
    std::filesystem::remove_all("properties");
    // The 8 bytes are the header alone, with no records behind it.
    EXPECT_EQ(Load().GetSize(), 8u);
    EXPECT_EQ(m_Library->Find(ParticleId("")), nullptr);
    // A library that was never loaded has no data at all, and Find must cope with that as well.
    EXPECT_EQ(CParticleDeclarations().Find(ParticleId("b")), nullptr);
}

TEST_F(ParticleLibraryTest, XmlSaveAndDumpLoadAreIdentical) {
    ASSERT_TRUE(WriteFileBytes("properties/particle.xml",
                               kHead + std::string("<p><particle id=\"b\" spin=\"1 2 3 4 5\" tex_id=\"t\"/>"
                                                   "<particle id=\"a\" flags=\"2048\"/></p>")));
    const CParticleDeclarations& built = Load();
    // Only a library built from XML owns its data and can save it. One loaded from a dump reports
    // false for both, as checked further down.
    ASSERT_TRUE(built.IsOwned());
    ASSERT_TRUE(built.Save());
    // The bytes are copied before the next Load, since the reference to the built library should
    // not be relied on after it.
    const std::string image(reinterpret_cast<const char*>(built.GetData()), built.GetSize());
    EXPECT_EQ(ReadFileBytes("properties/particles.bindump"), image);

    // The XML is still there, but the dump that was just saved now takes precedence.
    const CParticleDeclarations& loaded = Load();
    EXPECT_FALSE(loaded.IsOwned());
    EXPECT_FALSE(loaded.Save());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.GetData()), loaded.GetSize()), image);
    ASSERT_NE(loaded.Find(ParticleId("a")), nullptr);
    EXPECT_EQ(loaded.Find(ParticleId("a"))->m_Flags, 2048);
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());
}

TEST_F(ParticleLibraryTest, DumpsAreAcceptedAndRefusedBySize) {
    const std::string two = DumpOf("<p><particle id=\"a\"/><particle id=\"b\"/></p>");
    // The image is an 8-byte header and two records of 384 bytes, 776 in all. The offsets below
    // build on this layout.
    ASSERT_EQ(two.size(), 8 + 2 * 384u);
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
        int version;  // reported in the message when refused
    };
    std::string version2 = two;
    // Byte 3 of the header holds the version number that the error message reports.
    version2[3] = 2;
    std::string badCapacity = two;
    // The second record starts at 8 + 384 = 392 and its texture name 288 bytes later. The byte at
    // offset 2 of the name belongs to its capacity, which must match the 88 of the record layout.
    badCapacity[8 + 384 + 288 + 2] = 100;  // the second record's texture name
    // The size may exceed what the header's count requires by less than one record, so 383 extra
    // bytes pass and 384 do not. With 6 bytes the header is incomplete, yet byte 3 is present and
    // version 1 is still reported.
    const Case cases[] = {
        {"exact", two, true, 0},
        {"100 trailing bytes", two + std::string(100, '\0'), true, 0},
        {"383 trailing bytes", two + std::string(383, '\0'), true, 0},
        {"a record short", two.substr(0, 8 + 384), false, 1},
        {"a whole extra record", two + std::string(384, '\0'), false, 1},
        {"version 2", version2, false, 2},
        {"header only cut", two.substr(0, 6), false, 1},
        {"string image with another capacity", badCapacity, false, 1},
    };
    for (const Case& c : cases) {
        // Boxes from the previous case are cleared so that the count of one below belongs to this
        // case alone.
        platform::ClearRecordedMessageBoxes();
        ASSERT_TRUE(WriteFileBytes("properties/particles.bindump", c.bytes));
        // A valid XML source lies beside each dump, so a fallback to it would show up as the
        // record "xml".
        ASSERT_TRUE(WriteFileBytes("properties/particle.xml", kHead + std::string("<p><particle id=\"xml\"/></p>")));
        const CParticleDeclarations& library = Load();
        EXPECT_EQ(library.Find(ParticleId("xml")), nullptr) << c.what;
        if (c.accepted) {
            EXPECT_EQ(library.GetCount(), 2u) << c.what;
            EXPECT_NE(library.Find(ParticleId("b")), nullptr) << c.what;
            EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty()) << c.what;
            continue;
        }
        // A refused dump leaves a null pointer, unlike a missing source, which gives an empty
        // database of 8 bytes.
        EXPECT_EQ(library.GetData(), nullptr) << c.what;
        EXPECT_EQ(library.Find(ParticleId("a")), nullptr) << c.what;
        const auto boxes = platform::GetRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].text, "'properties/particles.bindump' has wrong format version or is corrupted.\n"
                                 "Supported format: 1, format in bindump: " +
                                     std::to_string(c.version))
            << c.what;
    }
}

} // namespace
} // namespace bf
