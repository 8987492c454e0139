/*
 * Keeps one sorted binary image of ids and texts and answers lookups by binary search directly in
 * its bytes. Load takes a ready-made image from the file system or builds one from XML, and Unload
 * releases it in the way that matches where it came from. Expand resolves references through
 * GetText, and CLocalizedString stores the result of Expand beside its source. Pointers returned
 * by GetText for found ids point into the image, so they end with the next Load or Unload.
 */
#include "core/StringTable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/DataNumbers.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/StringPool.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"

namespace bf {

namespace {

const char kChannel[] = "StringTable";
const char kDumpPath[] = "properties/strings.bindump";
const char kImagePath[] = "properties/strings.xml.bin_utf16le";
const char kXmlPath[] = "properties/strings.xml";
constexpr uint32_t kArenaBlockSize = 32768;
constexpr size_t kNotFoundCapacity = 255;

// Mirrors one stored entry, so that GetText can treat the bytes after the 8-byte header as an
// array of these.
struct Entry {
    int32_t m_Id;
    uint32_t m_Offset;
};
static_assert(sizeof(Entry) == 8, "entry layout");

// Copies the bytes because CheckImage reads the data before Load has tested its alignment.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void PutU32(uint8_t* p, uint32_t value) {
    std::memcpy(p, &value, sizeof(value));
}

// State of one "strings.xml" parse.
struct XmlBuild {
    struct Record {
        int m_Id;
        const char16_t* m_Text;
        size_t m_Length;
    };
    CArenaBlock* m_Arena = nullptr;
    // Growing this vector moves the strings, but a moved string of such length keeps its heap
    // buffer, so the pointers held in m_Records stay valid.
    std::vector<std::u16string> m_Large;  // texts too long for an arena block
    std::vector<Record> m_Records;
    // Set by an id attribute and cleared by the next text, so one id yields at most one record,
    // and a second id before any text replaces the first.
    bool m_Pending = false;
    int m_PendingId = 0;

    ~XmlBuild() { ArenaFree(m_Arena); }
};

void OnAttribute(void* context, XmlLevel*, int, const XmlText& name, const XmlText& value, bool) {
    auto* build = static_cast<XmlBuild*>(context);
    // Setting bit 0x20 folds ASCII case, so "id", "ID" and "Id" all match. The element is not
    // looked at: an id on any element counts.
    if (name.m_Length == 2 && (name.m_Begin[0] | 0x20) == 'i' && (name.m_Begin[1] | 0x20) == 'd') {
        build->m_PendingId = ParseDataInt(std::string_view(value.m_Begin, value.m_Length));
        build->m_Pending = true;
    }
}

void OnText(void* context, XmlLevel* levels, int depth, bool) {
    auto* build = static_cast<XmlBuild*>(context);
    if (!build->m_Pending) return;
    const XmlLevel& level = levels[depth];
    const std::u16string text = Utf8ToWide(std::string(level.m_Text, level.m_TextLength));
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const char16_t* stored = nullptr;
    // ArenaAlloc takes a 32-bit size; without this test the cast could shorten the size while the
    // copy still used the full one.
    if (bytes <= UINT32_MAX) {
        if (void* p = ArenaAlloc(build->m_Arena, kArenaBlockSize, uint32_t(bytes))) {
            std::memcpy(p, text.c_str(), bytes);
            stored = static_cast<const char16_t*>(p);
        }
    }
    if (!stored) {
        build->m_Large.push_back(text);
        stored = build->m_Large.back().c_str();
    }
    build->m_Records.push_back({build->m_PendingId, stored, text.size()});
    build->m_Pending = false;
}

} // namespace

CStringTable& CStringTable::GetInstance() {
    static CStringTable* instance = new CStringTable;  // never destroyed
    return *instance;
}

CStringTable::CStringTable() : m_Image(nullptr), m_Size(0), m_Owned(false), m_Files(nullptr) {}

CStringTable::~CStringTable() {
    Unload();
}

void CStringTable::Load() {
    Load(CVirtualFileSystem::GetInstance());
}

void CStringTable::Load(CVirtualFileSystem& files) {
    Unload();
    uint32_t size = 0;
    // Each file is accepted only with its own magic, so this value must change together with the
    // path tried below.
    uint32_t magic = kStringDumpMagic;
    const char* data = files.ReadFile(kDumpPath, &size);
    if (!data) {
        magic = kStringImageMagic;
        data = files.ReadFile(kImagePath, &size);
    }
    if (data) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        if (CheckImage(bytes, size, magic)) {
            if (reinterpret_cast<uintptr_t>(bytes) % alignof(Entry) == 0) {
                m_Image = bytes;
                m_Files = &files;
                m_Owned = false;
            } else {
                // Entries and texts are read in place: keep an aligned copy.
                m_OwnedImage.assign(bytes, bytes + size);
                // The copy makes the file data unnecessary. m_Files stays null here, so Unload
                // will not free it a second time.
                files.FreeFile(data);
                m_Image = m_OwnedImage.data();
                m_Owned = true;
            }
            m_Size = size;
            return;
        }
        // Control goes on to the XML from here; the UTF-16 image is tried only when the dump could
        // not be read at all.
        ShowMessageBox("Error", "strings.bindump is corrupted or contains wrong encoding.");
        files.FreeFile(data);
    }

    const char* xml = files.ReadFile(kXmlPath, &size);
    if (!xml) {
        CLog::GetInstance().Print(kChannel, 3, "Failed to load StringTable data");
        return;
    }
    std::vector<uint8_t> image;
    const bool built = BuildImageFromXml(xml, size, image);
    // The built image holds copies of the texts, so the XML can go whether or not the build
    // succeeded.
    files.FreeFile(xml);
    if (!built) {
        CLog::GetInstance().Print(kChannel, 3, "Failed to load StringTable data");
        return;
    }
    m_OwnedImage = std::move(image);
    m_Image = m_OwnedImage.data();
    m_Size = uint32_t(m_OwnedImage.size());
    m_Owned = true;
}

void CStringTable::Unload() {
    // Must run before the fields are reset, since it needs both the image pointer and the file
    // system that supplied it. A repeated call finds a null image and frees nothing.
    if (m_Image && !m_Owned && m_Files) m_Files->FreeFile(m_Image);
    m_OwnedImage.clear();
    m_OwnedImage.shrink_to_fit();
    m_Image = nullptr;
    m_Size = 0;
    m_Owned = false;
    m_Files = nullptr;
}

uint32_t CStringTable::GetCount() const {
    return m_Image ? ReadU32(m_Image + 4) : 0;
}

const char16_t* CStringTable::GetText(int id) const {
    if (m_Image) {
        const auto* entries = reinterpret_cast<const Entry*>(m_Image + 8);
        int64_t low = 0;
        // Signed 64-bit bounds let an empty table give high = -1 and skip the loop. The search
        // relies on ascending ids: with ids 3, 8, 12 and a wanted 12, middle is 1, then low
        // becomes 2 and the entry is found. Among duplicate ids, whichever the search meets first
        // is returned.
        int64_t high = int64_t(GetCount()) - 1;
        while (low <= high) {
            const int64_t middle = (low + high) / 2;
            if (entries[middle].m_Id == id)
                return reinterpret_cast<const char16_t*>(m_Image + entries[middle].m_Offset);
            if (entries[middle].m_Id < id)
                low = middle + 1;
            else
                high = middle - 1;
        }
    }
    static char16_t notFound[kNotFoundCapacity];
    char narrow[kNotFoundCapacity];
    const int n = std::snprintf(narrow, sizeof(narrow), "! string %i is not found !", id);
    // Running up to and including n copies the terminator too. The longest message, for a
    // ten-digit negative id, is 35 characters and fits easily.
    for (int i = 0; i <= n; ++i) notFound[i] = char16_t(narrow[i]);
    return notFound;
}

std::u16string CStringTable::Expand(std::u16string_view text) const {
    // Makes a single pass: inserted texts are not scanned for further references. If text 12 is
    // "X", then "a$12b" becomes "aXb". A '$' followed by neither a digit nor another '$' refers to
    // id 0.
    std::u16string out;
    out.reserve(text.size());
    bool inReference = false;
    int number = 0;
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (inReference) {
            if (c >= u'0' && c <= u'9') {
                const int digit = c - u'0';
                // Saturates instead of overflowing. After 214748364, a digit 7 still gives
                // 2147483647, while for 8 the limit is 214748363 and the number becomes INT_MAX;
                // further digits leave it there.
                number = number > (INT_MAX - digit) / 10 ? INT_MAX : number * 10 + digit;
                ++i;
                continue;
            }
            out += GetText(number);
            inReference = false;
            continue;  // the unit is looked at again outside the reference
        }
        if (c == u'$') {
            if (i + 1 < text.size() && text[i + 1] == u'$') {
                out += u'$';
                i += 2;
                continue;
            }
            inReference = true;
            number = 0;
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    // A reference at the very end has no following unit to close it in the loop.
    if (inReference) out += GetText(number);
    return out;
}

std::u16string CStringTable::ExpandNarrow(std::string_view text) const {
    // The view may lack a terminator, so a std::string copy supplies one. An embedded 0 ends the
    // text here.
    return Expand(AnsiToWide(std::string(text).c_str()));
}

std::u16string CStringTable::ExpandCString(const char* text) const {
    return text ? ExpandNarrow(text) : std::u16string();
}

bool CStringTable::ExportImages() const {
    if (!m_Image) return false;
    // The UTF-16 file is read back with the "S16L" magic, whatever kind the
    // loaded image was.
    std::vector<uint8_t> utf16(m_Image, m_Image + m_Size);
    PutU32(utf16.data(), kStringImageMagic);
    const std::vector<uint8_t> utf32 = MakeUtf32Image(m_Image, m_Size);
    const std::pair<const char*, const std::vector<uint8_t>*> outputs[] = {
        {"strings.xml.bin_utf16le", &utf16}, {"strings.xml.bin_utf32le", &utf32}};
    // A file that cannot be opened is skipped and the other is still written; the return value
    // tells only that an image was loaded.
    for (const auto& output : outputs) {
        FILE* file = OpenFileA(output.first, "wb");
        if (!file) continue;
        std::fwrite(output.second->data(), 1, output.second->size(), file);
        std::fclose(file);
    }
    return true;
}

bool CStringTable::CheckImage(const uint8_t* data, size_t size, uint32_t magic) {
    if (!data || size < 8 || ReadU32(data) != magic) return false;
    // 64-bit arithmetic keeps 8 * count from wrapping for large stored counts, which would let a
    // short image pass the size test.
    const uint64_t count = ReadU32(data + 4);
    const uint64_t textsBegin = 8 + 8 * count;
    if (textsBegin > size) return false;
    // A text is terminated when some 0 unit lies at or after its start: it
    // is enough to know where the last one is.
    uint64_t lastZero = 0;
    bool anyZero = false;
    // textsBegin is a multiple of 8, so these steps visit the same even positions that the offset
    // test below permits.
    for (uint64_t at = textsBegin; at + 2 <= size; at += 2) {
        if ((data[at] | data[at + 1]) == 0) {
            lastZero = at;
            anyZero = true;
        }
    }
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = ReadU32(data + 8 + 8 * i + 4);
        if (offset < textsBegin || offset % 2 != 0 || !anyZero || offset > lastZero) return false;
    }
    return true;
}

bool CStringTable::BuildImageFromXml(const char* xml, size_t size, std::vector<uint8_t>& image) {
    XmlBuild build;
    if (!XmlParse(xml, size, &build, nullptr, &OnAttribute, nullptr, nullptr, &OnText)) return false;
    // A stable sort keeps records with equal ids in document order, which makes the image
    // reproducible.
    std::stable_sort(build.m_Records.begin(), build.m_Records.end(),
                     [](const XmlBuild::Record& a, const XmlBuild::Record& b) { return a.m_Id < b.m_Id; });

    const uint64_t count = build.m_Records.size();
    uint64_t total = 8 + 8 * count;
    for (const XmlBuild::Record& record : build.m_Records) total += 2 * record.m_Length + 2;
    // Offsets are stored in 32 bits, so a larger image could not be addressed.
    if (total > UINT32_MAX) return false;

    // The zero fill supplies the terminators, which the copy loop merely steps over. For id 7 "Hi"
    // and id 3 "A" the texts begin at 24: "A" lies at 24, "Hi" at 28, and the total is 34 bytes.
    image.assign(size_t(total), 0);
    PutU32(image.data(), kStringImageMagic);
    PutU32(image.data() + 4, uint32_t(count));
    uint64_t at = 8 + 8 * count;
    for (uint64_t i = 0; i < count; ++i) {
        const XmlBuild::Record& record = build.m_Records[i];
        PutU32(image.data() + 8 + 8 * i, uint32_t(record.m_Id));
        PutU32(image.data() + 8 + 8 * i + 4, uint32_t(at));
        std::memcpy(image.data() + at, record.m_Text, 2 * record.m_Length);
        at += 2 * record.m_Length + 2;
    }
    return true;
}

bool CStringTable::CompileXml(const char* xml, size_t size, std::vector<uint8_t>& dump) {
    if (!BuildImageFromXml(xml, size, dump)) return false;
    PutU32(dump.data(), kStringDumpMagic);
    return true;
}

std::vector<uint8_t> CStringTable::MakeUtf32Image(const uint8_t* image, size_t size) {
    std::vector<uint8_t> out;
    if (!image || size < 8) return out;
    // Count and offsets are followed without bounds tests from here on, so the image must have
    // passed CheckImage or come from BuildImageFromXml.
    const uint32_t count = ReadU32(image + 4);
    // Each text as code points: surrogate pairs joined, lone surrogates kept.
    std::vector<std::vector<uint32_t>> texts(count);
    uint64_t total = 8 + 8 * uint64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const auto* text = reinterpret_cast<const char16_t*>(image + ReadU32(image + 8 + 8 * i + 4));
        for (size_t k = 0; text[k]; ++k) {
            uint32_t c = text[k];
            // Looking one unit ahead stays inside the text, because the current unit is not the
            // terminator. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (c >= 0xD800 && c < 0xDC00 && text[k + 1] >= 0xDC00 && text[k + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[k + 1] - 0xDC00);
                ++k;
            }
            texts[i].push_back(c);
        }
        total += 4 * (texts[i].size() + 1);
    }
    out.assign(size_t(total), 0);
    PutU32(out.data(), kStringImage32Magic);
    PutU32(out.data() + 4, count);
    uint64_t at = 8 + 8 * uint64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(out.data() + 8 + 8 * i, image + 8 + 8 * i, 4);  // the id
        PutU32(out.data() + 8 + 8 * i + 4, uint32_t(at));
        for (uint32_t c : texts[i]) {
            PutU32(out.data() + at, c);
            at += 4;
        }
        // Steps over the terminator that the zero fill already put there.
        at += 4;
    }
    return out;
}

CLocalizedString CLocalizedString::FromText(std::u16string_view source) {
    CLocalizedString s;
    s.Assign(source);
    return s;
}

void CLocalizedString::Assign(std::u16string_view source) {
    m_Source = source;
    // Expanded once, here: loading another table later does not change the stored result until
    // Assign runs again.
    m_Resolved = CStringTable::GetInstance().Expand(m_Source);
}

bool CLocalizedString::operator==(const char16_t* text) const {
    return m_Resolved == CStringTable::GetInstance().Expand(text ? text : u"");
}

} // namespace bf
