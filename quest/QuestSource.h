#pragma once
// The XML source of the quest description and the quest scripts,
// "properties/quest.xml", read into a settings tree for the compilers.
namespace bf {
class CVirtualFileSystem;
namespace core {
class CSettings;
}
} // namespace bf

namespace qe {

constexpr const char* kQuestSourcePath = "properties/quest.xml";

// Reads and parses the source through the file system into settings. Logs
// (channel "core", as every settings load) and returns false when the file
// is missing or does not parse; settings then stays empty, which compiles
// to an image with its header only.
bool LoadQuestSource(bf::CVirtualFileSystem& files, bf::core::CSettings& settings);

} // namespace qe
