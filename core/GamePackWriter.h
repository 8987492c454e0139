#pragma once
// Builds game packs: a header, the directory sorted by path, then each
// file's size word and data.
#include <string>
#include <vector>

namespace bf {

// One file to store: its path inside the pack ('/' separators) and bytes.
struct GamePackEntry {
    std::string m_Path;
    std::string m_Data;
};

// The pack image of the entries, in any order. False (with a reason in
// error, when given) for an empty, over-long (112 characters or more) or
// duplicate path, or a pack that would exceed 4 GiB.
bool BuildGamePack(std::vector<GamePackEntry> entries, std::string& image, std::string* error = nullptr);

// Every regular file below folder, with its path relative to the folder.
bool CollectGamePackFolder(const std::string& folder, std::vector<GamePackEntry>& entries,
                           std::string* error = nullptr);

// Packs the files below folder into packPath.
bool WriteGamePack(const std::string& folder, const std::string& packPath, std::string* error = nullptr);

} // namespace bf
