#pragma once
// Interned, reference-counted value texts of the settings tree. The many
// repeated attribute texts of the GUI templates are stored once in a
// process-wide pool; texts nobody uses any more are collected when more
// than 10 % of a pool larger than 4096 bytes is unused. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bf::core {

class CSettingsRefCountedConstString {
public:
    CSettingsRefCountedConstString();  // the empty text
    CSettingsRefCountedConstString(std::string_view text);
    CSettingsRefCountedConstString(const std::string& text) : CSettingsRefCountedConstString(std::string_view(text)) {}
    CSettingsRefCountedConstString(const char* text);
    CSettingsRefCountedConstString(const CSettingsRefCountedConstString& other);
    // Takes over the other's reference; the other is left holding the empty text.
    CSettingsRefCountedConstString(CSettingsRefCountedConstString&& other) noexcept;
    ~CSettingsRefCountedConstString();

    // Releases the old text (which may start a collection), then takes the new one.
    CSettingsRefCountedConstString& operator=(const CSettingsRefCountedConstString& other);
    CSettingsRefCountedConstString& operator=(CSettingsRefCountedConstString&& other) noexcept;
    CSettingsRefCountedConstString& operator=(std::string_view text);
    CSettingsRefCountedConstString& operator=(const std::string& text) { return *this = std::string_view(text); }
    CSettingsRefCountedConstString& operator=(const char* text);

    // The pooled text; valid while this handle holds it.
    const std::string& GetString() const;

    // Byte-wise comparisons of the texts.
    bool operator==(const CSettingsRefCountedConstString& other) const { return m_Entry == other.m_Entry; }
    bool operator!=(const CSettingsRefCountedConstString& other) const { return m_Entry != other.m_Entry; }
    bool operator==(const std::string& text) const { return GetString() == text; }
    bool operator!=(const std::string& text) const { return GetString() != text; }
    bool operator<(const CSettingsRefCountedConstString& other) const { return GetString() < other.GetString(); }
    bool operator<(const std::string& text) const { return GetString() < text; }

    // Pool figures: every pooled text counts its length + 1 bytes; a text is
    // live while some handle holds it.
    static uint32_t GetPoolBytes();
    static uint32_t GetPoolLiveBytes();

    // One pooled text and its reference count.
    using Entry = std::pair<const std::string, int>;

private:
    void Release();

    Entry* m_Entry;  // never null
};

} // namespace bf::core
