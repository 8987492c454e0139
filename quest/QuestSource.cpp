/*
 * Reads the quest XML through the virtual file system into a settings tree, giving the file buffer
 * back whether or not it parses.
 */
#include "quest/QuestSource.h"

#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualFileSystem.h"

namespace qe {

bool LoadQuestSource(bf::CVirtualFileSystem& files, bf::core::CSettings& settings) {
    bf::CLog& log = bf::CLog::GetInstance();
    log.Print("core", 0, "CSettings::LoadXml loading %s", kQuestSourcePath);
    uint32_t size = 0;
    const char* data = files.ReadFile(kQuestSourcePath, &size);
    bool ok = false;
    if (data) {
        ok = settings.ParseXml(data, size);
        files.FreeFile(data);
    }
    if (!ok) {
        log.Print("core", 3, "CSettings::LoadXml failed on file %s", kQuestSourcePath);
        // Drops whatever a failed parse had added.
        settings.Clear();
    }
    return ok;
}

} // namespace qe
