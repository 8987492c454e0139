/*
 * Builds player messages from string table texts and holds them in a first-in, first-out queue
 * until a window takes them. The texts are formatted when reported, so the queue holds finished
 * strings.
 */
#include "game/profile/FileNotices.h"

#include "core/StringTable.h"

namespace game {

CFileNotices& CFileNotices::GetInstance()
{
    static CFileNotices notices;
    return notices;
}

// Both kinds of slash separate, so "saves/a.xml" gives "a.xml"; a path without one is returned
// whole.
std::u16string CFileNotices::FileName(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string CFileNotices::Format(int textId, const std::u16string& first, const std::u16string& second)
{
    const std::u16string text = bf::CStringTable::GetInstance().GetText(textId);
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // One pass over the text alone: a "%1" inside an inserted name is not replaced again, and
        // any other percent sign is copied as it is.
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CFileNotices::Report(int textId, const std::u16string& first, const std::u16string& second)
{
    m_Pending.push_back(Format(textId, first, second));
}

bool CFileNotices::ReportFailedSave(const std::u16string& path)
{
    if (m_SaveFailureTold)
        return false;
    // Taking the notice from the queue does not clear this flag, so later failures stay quiet
    // until Reset.
    m_SaveFailureTold = true;
    Report(kSaveFailedText, FileName(path));
    return true;
}

std::u16string CFileNotices::TakeNext()
{
    if (m_Pending.empty())
        return std::u16string();
    std::u16string text = std::move(m_Pending.front());
    m_Pending.pop_front();
    return text;
}

void CFileNotices::Reset()
{
    m_Pending.clear();
    m_SaveFailureTold = false;
}

} // namespace game
