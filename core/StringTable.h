#pragma once
// The localised string table: every visible text is a number into one
// sorted table of UTF-16 strings, loaded once at start-up. Texts may embed
// other texts as '$' followed by an id.
//
// Image layout (little-endian): magic, count N, N entries (s32 id, u32
// offset of the text from the image start) sorted by id, then the texts,
// each ending with a 0 unit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class CVirtualFileSystem;


constexpr uint32_t kStringDumpMagic = 0x01363153u;    // "S16" 1: properties/strings.bindump
constexpr uint32_t kStringImageMagic = 0x4C363153u;   // "S16L": UTF-16 image
constexpr uint32_t kStringImage32Magic = 0x4C323353u; // "S32L": UTF-32 image

class CStringTable {
public:
    // Created on first use, never destroyed.
    static CStringTable& GetInstance();

    CStringTable();
    ~CStringTable();
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // "properties/strings.bindump", else "properties/strings.xml.bin_utf16le",
    // else "properties/strings.xml", read through the file system.
    void Load();
    void Load(CVirtualFileSystem& files);
    void Unload();
    bool IsLoaded() const { return m_Image != nullptr; }
    uint32_t GetCount() const;

    // The text of the id, or "! string <id> is not found !" in a shared
    // buffer that the next miss overwrites.
    const char16_t* GetText(int id) const;

    // Replaces "$<digits>" by the text of that id and "$$" by '$'.
    std::u16string Expand(std::u16string_view text) const;
    // From the ANSI code page, then expanded.
    std::u16string ExpandNarrow(std::string_view text) const;
    // Null gives an empty text.
    std::u16string ExpandCString(const char* text) const;

    // Developer export into the current folder: "strings.xml.bin_utf16le"
    // and "strings.xml.bin_utf32le". False when nothing is loaded.
    bool ExportImages() const;

    // True when data holds a well-formed image with that magic: the entries
    // fit, every offset is even and inside the texts, every text ends with a
    // 0 unit inside the image.
    static bool CheckImage(const uint8_t* data, size_t size, uint32_t magic);
    // The in-memory ("S16L") image of a "strings.xml" document; false when
    // the text is not an XML document or the image would pass 4 GiB.
    static bool BuildImageFromXml(const char* xml, size_t size, std::vector<uint8_t>& image);
    // The same image marked as the compiled dump ("S16" 1).
    static bool CompileXml(const char* xml, size_t size, std::vector<uint8_t>& dump);
    // The UTF-32 ("S32L") variant of a checked image.
    static std::vector<uint8_t> MakeUtf32Image(const uint8_t* image, size_t size);

private:
    const uint8_t* m_Image;
    uint32_t m_Size;
    bool m_Owned;
    std::vector<uint8_t> m_OwnedImage;   // the image when owned
    CVirtualFileSystem* m_Files;         // releases the image when not owned
};

// A source text together with its expanded form.
class CLocalizedString {
public:
    CLocalizedString() = default;
    static CLocalizedString FromText(std::u16string_view source);

    // Replaces the source and expands it again.
    void Assign(std::u16string_view source);
    // Replaces the expanded text only.
    void SetResolvedText(std::u16string_view text) { m_Resolved = text; }

    const char16_t* c_str() const { return m_Resolved.c_str(); }
    const std::u16string& GetSource() const { return m_Source; }
    const std::u16string& GetResolved() const { return m_Resolved; }
    int GetValue() const { return m_Value; }

    bool operator==(const CLocalizedString& other) const { return m_Resolved == other.m_Resolved; }
    bool operator!=(const CLocalizedString& other) const { return !(*this == other); }
    // Expands the text first.
    bool operator==(const char16_t* text) const;
    bool operator!=(const char16_t* text) const { return !(*this == text); }

private:
    std::u16string m_Source;
    std::u16string m_Resolved;
    int m_Value = 0;  // carried with the value
};

inline bool operator==(const char16_t* text, const CLocalizedString& s) { return s == text; }
inline bool operator!=(const char16_t* text, const CLocalizedString& s) { return !(s == text); }

} // namespace bf
