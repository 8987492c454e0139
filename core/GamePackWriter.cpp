/*
 * Turns a folder into one pack image that CGamePack::CheckImage accepts. WriteGamePack runs the
 * steps in order: collect the files into memory, build the image, write it out. Building sorts and
 * checks the paths, lays out the data offsets, and only then fills the image. Each step stops at
 * its first error and passes a reason up through the optional error string.
 */
#include "core/GamePackWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Files.h"
#include "core/FixedString.h"
#include "core/GamePack.h"
#include "platform/FileSystem.h"

#include <unistd.h>

namespace bf {

namespace {

// Data starts on this boundary, so that dumps used in place are aligned.
constexpr uint64_t kDataAlignment = 8;

// Returns false so that callers can report and leave in one statement.
bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The image must already reach at least 4 bytes past the position; nothing is grown here.
void PutU32(std::string& out, uint64_t at, uint32_t value) {
    std::memcpy(&out[at], &value, sizeof(value));
}

} // namespace

bool BuildGamePack(std::vector<GamePackEntry> entries, std::string& image, std::string* error) {
    // Unsigned byte order, the order of the readers' comparison.
    std::sort(entries.begin(), entries.end(),
              [](const GamePackEntry& a, const GamePackEntry& b) { return a.m_Path < b.m_Path; });
    // After sorting, equal paths are neighbours, so one comparison finds duplicates. It is
    // byte-exact: "A.txt" and "a.txt" are both stored.
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& path = entries[i].m_Path;
        if (path.empty()) return Fail(error, "empty path");
        if (path.size() >= kGamePackPathCapacity)
            return Fail(error, "path too long (at most 111 characters): " + path);
        // A zero would end the name early at c_str() below, and CheckImage refuses such a record.
        if (path.find('\0') != std::string::npos) return Fail(error, "path holds a zero byte");
        if (i > 0 && entries[i - 1].m_Path == path) return Fail(error, "duplicate path: " + path);
    }

    const uint64_t directoryEnd = kGamePackHeaderSize + uint64_t(entries.size()) * sizeof(GamePackRecord);
    std::vector<uint64_t> offsets(entries.size());
    uint64_t end = directoryEnd;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Leaves 4 bytes for the size word, then rounds up to 8. Two files of 5 bytes: the
        // directory ends at 268, the first data starts at 272 and ends at 277, the second starts
        // at 288 with its size word at 284.
        const uint64_t data = (end + 4 + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
        offsets[i] = data;
        end = data + entries[i].m_Data.size();
    }
    // Must come before the casts to 32 bits below. The image is still untouched here, so a failed
    // build leaves the caller's string as it was.
    if (end > UINT32_MAX || entries.size() > UINT32_MAX) return Fail(error, "pack larger than 4 GiB");

    // The zero fill also supplies the padding between the files.
    image.assign(size_t(end), '\0');
    const GamePackHeader header{kGamePackMagic, uint32_t(entries.size()), uint32_t(end)};
    std::memcpy(&image[0], &header, sizeof(header));
    for (size_t i = 0; i < entries.size(); ++i) {
        const GamePackEntry& entry = entries[i];
        // The same string type that FindEntry uses for its needle, so the stored hash matches the
        // one computed at lookup.
        CFixedString<char, kGamePackPathCapacity> name(entry.m_Path.c_str());
        // Zeroed, so the copied path, at most 111 bytes, is terminated.
        GamePackRecord record{};
        record.m_Length = name.m_Length;
        record.m_Capacity = uint16_t(kGamePackPathCapacity);
        record.m_Hash = name.GetHash();
        std::memcpy(record.m_Path, entry.m_Path.data(), entry.m_Path.size());
        record.m_Size = uint32_t(entry.m_Data.size());
        record.m_Offset = uint32_t(offsets[i]);
        std::memcpy(&image[kGamePackHeaderSize + i * sizeof(GamePackRecord)], &record, sizeof(record));
        PutU32(image, offsets[i] - 4, record.m_Size);
        // An empty file still has its record and size word; as the last entry its offset equals
        // the image's size.
        if (!entry.m_Data.empty()) std::memcpy(&image[offsets[i]], entry.m_Data.data(), entry.m_Data.size());
    }
    return true;
}

// Appends to entries, which may already hold some files when it fails.
bool CollectGamePackFolder(const std::string& folder, std::vector<GamePackEntry>& entries, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(folder);
    if (!fs::is_directory(root, ec)) return Fail(error, "not a folder: " + folder);
    for (fs::recursive_directory_iterator it(root, ec), last; !ec && it != last; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) return Fail(error, "cannot read " + it->path().string());
        GamePackEntry entry;
        // Computed from the path text alone: "data/ui/a.txt" below "data" becomes "ui/a.txt", with
        // '/' on every platform.
        entry.m_Path = it->path().lexically_relative(root).generic_string();
        entry.m_Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return Fail(error, "cannot read " + it->path().string());
        entries.push_back(std::move(entry));
    }
    if (ec) return Fail(error, "cannot list " + folder + ": " + ec.message());
    return true;
}

// Nothing is written until the whole image is built. An earlier pack lying inside the folder would
// be collected like any other file.
bool WriteGamePack(const std::string& folder, const std::string& packPath, std::string* error) {
    std::vector<GamePackEntry> entries;
    if (!CollectGamePackFolder(folder, entries, error)) return false;
    std::string image;
    if (!BuildGamePack(std::move(entries), image, error)) return false;

    if (!WriteFileSafely(packPath, image)) return Fail(error, "cannot write " + packPath);
    return true;
}

} // namespace bf
