/*
 * Turns wide or narrow program paths into UTF-8 disk paths with '/' and passes them to the
 * platform layer, which does the disk work. Joining, splitting and checking paths is pure text
 * work, and templates in the unnamed namespace let the narrow and wide versions share it. Mapped
 * files live in one process-wide table behind a mutex. Mapping a file fills a free slot, and the
 * size query and the release find that slot again by the view's address.
 */
#include "core/Files.h"

#include <array>
#include <cstring>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace bf {

namespace {

template <typename Char>
bool IsSeparator(Char c) {
    return c == Char('/') || c == Char('\\');
}

template <typename Char>
size_t Length(const Char* text) {
    // Null counts as length 0, so callers can measure a path before checking it.
    size_t n = 0;
    if (text) {
        while (text[n]) ++n;
    }
    return n;
}

void SlashSeparators(std::string& path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
}

std::u16string WideFromDisk(const std::string& text) {
    return platform::Utf8ToUtf16(text);
}

// folder + one '/' + name; a name starting with a separator replaces folder.
template <typename String>
String JoinPath(const String& folder, const String& name) {
    // An empty name adds no '/', so "a" joined with "" stays "a". Likewise an empty folder gives
    // the name alone, not a path starting at the root.
    if (name.empty()) return folder;
    if (folder.empty() || IsSeparator(name[0])) return name;
    String out = folder;
    if (!IsSeparator(out.back())) out += typename String::value_type('/');
    out += name;
    return out;
}

// Capacity counts elements, terminator included: 259 characters fit a capacity of 260, 260 do not.
// The destination is written only on success, which is what lets AppendPath leave its buffer
// unchanged on failure.
template <typename Char>
bool CopyIfFits(Char* destination, const std::basic_string<Char>& text, size_t capacity) {
    if (text.size() + 1 > capacity) return false;
    std::memcpy(destination, text.c_str(), (text.size() + 1) * sizeof(Char));
    return true;
}

// Checks one component at a time, with start at its first character. In "a/../b" start is 2 when p
// reaches the separator at 4, so the two dots are caught. A longer name such as "..." passes.
template <typename Char>
bool IsSafeRelative(const Char* relative) {
    if (!relative || !relative[0] || IsSeparator(relative[0])) return false;
    const Char* start = relative;
    for (const Char* p = relative;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            // Must come before the terminator test below, or a final ".." as in "a/.." would be
            // accepted.
            if (p - start == 2 && start[0] == Char('.') && start[1] == Char('.')) return false;
            if (*p == 0) return true;
            start = p + 1;
        }
    }
}

template <typename Char>
bool JoinData(const std::basic_string<Char>& base, const Char* relative, std::basic_string<Char>& out) {
    if (!IsSafeRelative(relative)) return false;
    std::basic_string<Char> tail(relative);
    for (Char& c : tail) {
        if (c == Char('\\')) c = Char('/');
    }
    // The check above has refused a leading separator, so JoinPath cannot let tail replace base
    // here.
    out = JoinPath(base, tail);
    return true;
}

// One mapped file. The descriptor is closed once the view exists, so a slot
// needs only the view and its length.
struct MappingSlot {
    const void* m_View = nullptr; // null marks a free slot
    // Also needed at release, since the platform unmaps by address and length.
    uint32_t m_Size = 0;
};

constexpr size_t kMappingSlots = 256;

struct MappingTable {
    std::mutex m_Lock;
    std::array<MappingSlot, kMappingSlots> m_Slots;
};

// A function-local static is built on first use, and the language makes that first call
// thread-safe.
MappingTable& Mappings() {
    static MappingTable table;
    return table;
}

// The lock is held from the slot search until the slot is filled, so two threads cannot claim the
// same one. The slot is found before mapping, so a full table fails without a view to undo.
const void* MapIntoSlot(const std::string& diskPath, uint32_t* size) {
    MappingTable& table = Mappings();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    MappingSlot* slot = nullptr;
    for (MappingSlot& candidate : table.m_Slots) {
        if (!candidate.m_View) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) return nullptr;
    uint64_t length = 0;
    const void* view = platform::MapReadOnly(diskPath, &length);
    if (!view) return nullptr;
    if (length > 0xFFFFFFFFull) {
        // The recorded size is 32-bit: refuse rather than report a wrong one.
        platform::Unmap(view, length);
        return nullptr;
    }
    slot->m_View = view;
    slot->m_Size = static_cast<uint32_t>(length);
    if (size) *size = slot->m_Size;
    return view;
}

} // namespace

std::string ToDiskPath(const char16_t* path) {
    std::string out = platform::Utf16ToUtf8(path, Length(path));
    // Replacing after the conversion is sound because in UTF-8 the byte of '\' never occurs inside
    // a multi-byte character.
    SlashSeparators(out);
    return out;
}

std::string ToDiskPathA(const char* path) {
    std::string out = platform::AnsiToUtf8(path, Length(path));
    SlashSeparators(out);
    return out;
}

const char16_t* FindExtension(const char16_t* path) {
    if (!path) return nullptr;
    const char16_t* dot = nullptr;
    const char16_t* p = path;
    for (; *p; ++p) {
        if (IsSeparator(*p)) {
            // A dot in a folder name is no extension: for "a.b/c" the separator drops the dot, and
            // the result is the terminator.
            dot = nullptr;
        } else if (*p == u'.') {
            dot = p;
        }
    }
    return dot ? dot : p;
}

const char16_t* FindFileName(const char16_t* path) {
    if (!path) return nullptr;
    const char16_t* name = path;
    for (const char16_t* p = path; *p; ++p) {
        // A separator starts a new name only when a non-separator follows. So "a/b/" gives "b/",
        // and "a//b" gives "b".
        if (IsSeparator(p[0]) && p[1] && !IsSeparator(p[1])) name = p + 1;
    }
    return name;
}

bool PathExists(const char16_t* path) {
    return path && path[0] && platform::PathExists(ToDiskPath(path));
}

bool FileExistsW(const std::u16string& path) {
    return PathExists(path.c_str());
}

char16_t* CombinePath(char16_t* destination, const char16_t* folder, const char16_t* file, size_t capacity) {
    if (!destination || capacity == 0) return nullptr;
    // The joined text is a separate copy, so writing destination cannot disturb folder or file
    // even when they overlap it.
    std::u16string joined = JoinPath(std::u16string(folder ? folder : u""), std::u16string(file ? file : u""));
    if (!CopyIfFits(destination, joined, capacity)) {
        destination[0] = 0;
        return nullptr;
    }
    return destination;
}

std::u16string CombinePaths(const std::u16string& folder, const std::u16string& name) {
    return JoinPath(folder, name);
}

bool IsRelativePath(const char16_t* path) {
    // Null and empty paths count as relative.
    return !path || !IsSeparator(path[0]);
}

bool AppendPath(char16_t* buffer, const char16_t* more, size_t capacity) {
    if (!buffer) return false;
    std::u16string joined = JoinPath(std::u16string(buffer), std::u16string(more ? more : u""));
    return CopyIfFits(buffer, joined, capacity);
}

bool GetCurrentDir(char16_t* buffer, size_t capacity) {
    std::string current;
    if (!buffer || !platform::GetWorkingDirectory(current)) return false;
    return CopyIfFits(buffer, WideFromDisk(current), capacity);
}

bool SetCurrentDir(const char16_t* path) {
    return path && path[0] && platform::SetWorkingDirectory(ToDiskPath(path));
}

bool CreateDirectoryTree(const char16_t* path) {
    if (!path || !path[0]) return false;
    return platform::MakeDirectoryTree(ToDiskPath(path)) == platform::MakeDirResult::Created;
}

// For "a/b/c" the scan starts at index 4, finds the separator at 3 and leaves "a/b". Index 0 is
// not examined, so "/a" becomes empty rather than "/". The length test keeps length - 1 at 1 or
// more, so the unsigned index cannot wrap.
bool RemoveLastPathComponent(char16_t* path) {
    size_t length = Length(path);
    if (length < 2) return false;
    for (size_t i = length - 1; i >= 1; --i) {
        if (IsSeparator(path[i])) {
            // A separator with nothing after it: a trailing separator.
            if (i == length - 1) return false;
            path[i] = 0;
            return true;
        }
    }
    path[0] = 0;
    return true;
}

void FindFiles(std::vector<std::u16string>& list, const char16_t* pattern) {
    if (!pattern || !pattern[0]) return;
    // The folder part of the pattern, up to and including its last separator.
    std::u16string folder(pattern);
    for (char16_t& c : folder) {
        if (c == u'\\') c = u'/';
    }
    size_t slash = folder.find_last_of(u'/');
    folder.resize(slash == std::u16string::npos ? 0 : slash + 1);

    std::vector<platform::DirEntry> entries;
    platform::FindEntries(ToDiskPath(pattern), entries);
    for (const platform::DirEntry& entry : entries) list.push_back(folder + WideFromDisk(entry.m_Name));
}

void FindFilesW(std::vector<std::u16string>& list, const char16_t* pattern) {
    FindFiles(list, pattern);
}

void EnumerateFolder(const char* folder, EnumerateFolderCallback callback, void* context) {
    if (!folder || !folder[0] || !callback) return;
    std::string prefix(folder);
    if (!IsSeparator(prefix.back())) prefix += '/';
    std::vector<platform::DirEntry> entries;
    platform::FindEntries(ToDiskPathA(prefix.c_str()) + "*.*", entries);
    // The listing is complete before the first callback, so files a callback creates are not
    // reported. The path passed on is a local string, valid only during that call.
    for (const platform::DirEntry& entry : entries) {
        if (entry.m_IsDirectory) continue;
        std::string path = prefix + entry.m_Name;
        callback(context, path.c_str());
    }
}

FILE* OpenFileW(const char16_t* path, const char16_t* mode) {
    if (!mode) return nullptr;
    std::string narrowMode;
    for (const char16_t* m = mode; *m; ++m) {
        // The mode is narrowed by a plain cast, which is exact only for ASCII; anything else fails
        // the open.
        if (*m > 0x7F) return nullptr;
        narrowMode += static_cast<char>(*m);
    }
    return OpenFileW(path, narrowMode.c_str());
}

FILE* OpenFileW(const char16_t* path, const char* mode) {
    if (!path || !path[0]) return nullptr;
    return platform::OpenFile(ToDiskPath(path), mode);
}

FILE* OpenFileA(const char* path, const char* mode) {
    if (!path || !path[0]) return nullptr;
    return platform::OpenFile(ToDiskPathA(path), mode);
}

int FileAccessW(const char16_t* path, int mode) {
    if (!path || !path[0]) return -1;
    return platform::Access(ToDiskPath(path), mode);
}

int FileAccessA(const char* path, int mode) {
    if (!path || !path[0]) return -1;
    return platform::Access(ToDiskPathA(path), mode);
}

bool RemoveFile(const char16_t* path) {
    return path && path[0] && platform::RemoveFile(ToDiskPath(path));
}

bool WriteFileSafely(const std::string& path, const std::string& bytes, const char* backupSuffix, std::string* error) {
    return platform::WriteFileSafely(path, bytes.data(), bytes.size(), backupSuffix, error);
}

const void* MapFileReadOnly(const char16_t* path, uint32_t* size) {
    if (!path || !path[0]) return nullptr;
    return MapIntoSlot(ToDiskPath(path), size);
}

const void* MapFile(const char* path, uint32_t* size) {
    if (!path || !path[0]) return nullptr;
    return MapIntoSlot(ToDiskPathA(path), size);
}

void UnmapFile(const void* view) {
    // Null marks free slots, so without this test the search would match one and unmap nothing
    // real.
    if (!view) return;
    MappingTable& table = Mappings();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    for (MappingSlot& slot : table.m_Slots) {
        if (slot.m_View == view) {
            platform::Unmap(slot.m_View, slot.m_Size);
            // Clearing the view makes the slot available to the next mapping.
            slot = MappingSlot();
            return;
        }
    }
}

uint32_t GetMappedSize(const void* view) {
    if (!view) return 0;
    MappingTable& table = Mappings();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    for (const MappingSlot& slot : table.m_Slots) {
        if (slot.m_View == view) return slot.m_Size;
    }
    return 0;
}

bool IsSafeRelativePath(const char* relative) {
    return IsSafeRelative(relative);
}

bool IsSafeRelativePath(const char16_t* relative) {
    return IsSafeRelative(relative);
}

bool JoinDataPath(const std::string& base, const char* relative, std::string& out) {
    return JoinData(base, relative, out);
}

bool JoinDataPath(const std::u16string& base, const char16_t* relative, std::u16string& out) {
    return JoinData(base, relative, out);
}

} // namespace bf
