#pragma once
// Shared pieces of the quest suites: a writer of expected images laid out by
// hand, the compilers run on XML text, and a fresh game folder with a file
// system over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/FixedString.h"
#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"
#include "quest/QuestDataCompiler.h"
#include "quest/scripts/ScriptCompiler.h"
#include "support/TestSupport.h"

namespace qe::test {

// Bytes of an expected image, value by value, little-endian.
class Layout {
public:
    Layout& Int(int32_t value) { return Raw(&value, 4); }
    Layout& Float(float value) { return Raw(&value, 4); }
    Layout& Guid(int64_t value) { return Raw(&value, 8); }
    // Two or four int32 or float fields in a row.
    Layout& Ints(std::initializer_list<int32_t> values) {
        for (int32_t v : values) Int(v);
        return *this;
    }
    Layout& Floats(std::initializer_list<float> values) {
        for (float v : values) Float(v);
        return *this;
    }
    // red, green, blue, alpha as four int16.
    Layout& Color(int16_t red, int16_t green, int16_t blue, int16_t alpha) {
        const int16_t channels[4] = {red, green, blue, alpha};
        return Raw(channels, 8);
    }
    // The 96-byte name: length, capacity 88, hash, 0, the text, zeros.
    Layout& Name(const std::string& text) {
        const uint16_t head[4] = {uint16_t(text.size()), 88,
                                  bf::CFixedStringBase<char>::HashOf(text.data(), text.size()), 0};
        Raw(head, 8);
        std::vector<uint8_t> chars(88, 0);
        std::memcpy(chars.data(), text.data(), text.size());
        return Raw(chars.data(), 88);
    }
    // Text padded with NULs to size bytes.
    Layout& Text(const std::string& text, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        std::copy(text.begin(), text.begin() + std::min(text.size(), size), bytes.begin());
        return Raw(bytes.data(), size);
    }
    Layout& Zeros(size_t size) { return Text("", size); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    Layout& Raw(const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        if (size) m_Bytes.insert(m_Bytes.end(), b, b + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// The declaration every XML source starts with (the reader needs it).
constexpr const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The quest description compiled from an XML text (without its declaration).
inline std::vector<uint8_t> CompileQuestXml(const std::string& xml) {
    bf::core::CSettings settings;
    EXPECT_TRUE(settings.ParseXmlString(kXmlHead + xml));
    return CQuestDataCompiler::Compile(settings);
}

// The quest scripts compiled from an XML text (without its declaration).
inline std::vector<uint8_t> CompileScriptXml(const std::string& xml) {
    bf::core::CSettings settings;
    EXPECT_TRUE(settings.ParseXmlString(kXmlHead + xml));
    return scripts::CScriptCompiler::Compile(settings);
}

// The first offset at which two images differ, or -1 when they are equal.
inline long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return long(i);
    }
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

// The 32-bit value at an offset of an image.
inline int32_t IntAt(const std::vector<uint8_t>& image, size_t at) {
    int32_t value;
    std::memcpy(&value, &image[at], 4);
    return value;
}
inline void SetIntAt(std::vector<uint8_t>& image, size_t at, int32_t value) { std::memcpy(&image[at], &value, 4); }

// Each test in a fresh game folder with a "properties" folder and no pack;
// the file system over it is made after entering the folder.
class QuestFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cd.emplace(m_Dir.Path());
        std::filesystem::create_directories("properties");
        m_Files.emplace();
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override {
        m_Files.reset();
        m_Cd.reset();
        platform::ClearRecordedMessageBoxes();
    }
    void Write(const char* path, const std::string& bytes) { ASSERT_TRUE(bf::test::WriteFileBytes(path, bytes)); }
    void Write(const char* path, const std::vector<uint8_t>& bytes) {
        Write(path, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> Read(const char* path) {
        const std::string bytes = bf::test::ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    bf::CVirtualFileSystem& Files() { return *m_Files; }
    // The texts of the message boxes shown since the test began.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    bf::test::TempDir m_Dir;
    std::optional<bf::test::ScopedCurrentDir> m_Cd;
    std::optional<bf::CVirtualFileSystem> m_Files;
};

} // namespace qe::test