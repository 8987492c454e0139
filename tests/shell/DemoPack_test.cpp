// The pack the build makes from the demo data: every source file is in it
// unchanged (generator scripts left out), and the compiled dumps in it are
// what the program's own builders make from those sources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/VirtualFileSystem.h"
#include "graphics/TextureDeclarations.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

class DemoPack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(BF_DEMO_PACK)) << BF_DEMO_PACK;
        ASSERT_TRUE(m_Files.Mount(BF_DEMO_PACK));
    }

    std::string ReadPacked(const std::string& path) {
        uint32_t size = 0;
        const char* data = m_Files.ReadFile(path.c_str(), &size);
        if (!data)
            return "<missing>";
        std::string bytes(data, size);
        m_Files.FreeFile(data);
        return bytes;
    }

    // An empty folder as the current one, so only the pack answers.
    TempDir m_Empty;
    ScopedCurrentDir m_InEmpty{m_Empty.Path()};
    CVirtualFileSystem m_Files;
};

TEST_F(DemoPack, HoldsEverySourceFileUnchanged) {
    const std::filesystem::path source = BF_DEMO_SOURCE;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = std::filesystem::relative(entry.path(), source).generic_string();
        if (entry.path().extension() == ".sh") {
            EXPECT_FALSE(m_Files.FileExists(relative.c_str())) << relative;
            continue;
        }
        EXPECT_TRUE(ReadPacked(relative) == ReadFileBytes(entry.path().string())) << relative;
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST_F(DemoPack, TextureDumpMatchesWhatTheSourcesBuild) {
    CTextureDeclarations fromDump;
    ASSERT_TRUE(fromDump.LoadFile(CTextureDeclarations::kDumpPath, m_Files));
    EXPECT_FALSE(fromDump.IsOwned());
    CTextureDeclarations fromXml;
    ASSERT_TRUE(fromXml.BuildFromXml(CTextureDeclarations::kXmlPath, m_Files));
    ASSERT_EQ(fromDump.GetSize(), fromXml.GetSize());
    EXPECT_EQ(std::memcmp(fromDump.GetData(), fromXml.GetData(), fromXml.GetSize()), 0);
    EXPECT_GT(fromDump.GetImageCount(), 0u);
    EXPECT_TRUE(m_Files.FileExists("properties/texturesalpha.bindump"));
}

} // namespace
} // namespace bf::test
