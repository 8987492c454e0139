/*
 * Copies a game file into the user's documents folder under a display text turned into a file
 * name. SavedFileBase supplies the common start of such names, and SaveToDocuments passes the name
 * through MakeSafeFileName before it builds the target path.
 */
#include "game/shell/ExtrasDownload.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/SystemServices.h"
#include "game/profile/FileCopy.h"
#include "platform/CodePage.h"

namespace game {

namespace {

constexpr int kBaseNameTextId = 27;
// The longest file name the disk takes, in bytes.
constexpr size_t kMaxNameBytes = 255;

} // namespace

std::u16string SavedFileBase()
{
    std::u16string base = bf::CStringTable::GetInstance().GetText(kBaseNameTextId);
    const size_t colon = base.find(u':');
    if (colon != std::u16string::npos)
        base[colon] = u'.';
    return base;
}

bool MakeSafeFileName(std::u16string& name)
{
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
            c = u'_';
    // The limit counts UTF-8 bytes, not characters: 100 characters of three bytes each make 300
    // and are refused.
    return !name.empty() && name != u"." && name != u".." && platform::Utf16ToUtf8(name).size() <= kMaxNameBytes;
}

bool SaveToDocuments(const std::u16string& source, std::u16string name)
{
    bf::CLog& log = bf::CLog::GetInstance();
    const std::string sourcePath = platform::Utf16ToUtf8(source);
    // Replacing the separators first keeps the name a single file directly in the documents
    // folder. The name is a by-value copy, so the caller's string stays unchanged.
    if (!MakeSafeFileName(name)) {
        log.Print("game", 2, "Cannot save %s: \"%s\" is not a usable file name", sourcePath.c_str(),
                  platform::Utf16ToUtf8(name).c_str());
        return false;
    }
    const std::u16string target = bf::CombinePaths(bf::GetUserDocumentsFolder(), name);
    if (!CopyFileReplacing(source.c_str(), target.c_str())) {
        log.Print("game", 2, "Cannot save %s as %s", sourcePath.c_str(), platform::Utf16ToUtf8(target).c_str());
        return false;
    }
    return true;
}

} // namespace game
