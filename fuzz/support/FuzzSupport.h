#pragma once
// What several fuzz targets need around the code they drive: a game pack of
// given files mounted for the length of one input, and the null graphics
// device on a headless window. Main thread only, like the code they serve.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"

namespace bf {
class CRenderer;
class CVirtualFileSystem;
} // namespace bf

namespace qe {
class CQuest;
} // namespace qe

namespace bf::fuzz {

// Packs the entries into an anonymous memory file and mounts it in the file
// system; unmounts and closes it again on destruction. Nothing is left on
// disk, even by a crash.
class CScopedPack {
public:
    CScopedPack(CVirtualFileSystem& files, std::vector<GamePackEntry> entries);
    // Mounts the given bytes as they are, as a pack image.
    CScopedPack(CVirtualFileSystem& files, const std::string& image);
    ~CScopedPack();
    CScopedPack(const CScopedPack&) = delete;
    CScopedPack& operator=(const CScopedPack&) = delete;

    bool IsMounted() const { return m_Mounted; }
    const std::string& GetPath() const { return m_Path; }

private:
    void MountImage(const std::string& image);

    CVirtualFileSystem& m_Files;
    int m_File = -1;
    std::string m_Path;
    bool m_Mounted = false;
};

// The renderer on the null device and a headless 64 x 64 main window, made
// at the first call and kept for the run. Every call forgets the device's
// call record, which would otherwise grow with every input.
CRenderer& UseNullDevice();

// The quest of a quest-description document (its first level), compiled
// and made at the first call and kept for the run; later calls return it
// whatever they pass.
qe::CQuest& FixtureQuest(const char* questXml);

// Stops the run with the rule the input broke on the error output, so that
// a saved crash says what it found.
[[noreturn]] void Fail(const char* rule);

// A folder of the run's own under the temporary folder, named after the
// purpose of the first call, made then and removed when the process ends.
const std::filesystem::path& RunFolder(const char* purpose);
// Writes the bytes as the whole file.
void WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size);

// Splits the input at each occurrence of the separator into at most count
// parts (the last part takes the rest); missing parts are empty.
std::vector<std::string> SplitInput(const uint8_t* data, size_t size, const std::string& separator, size_t count);

} // namespace bf::fuzz
