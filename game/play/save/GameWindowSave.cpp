// The play window's saved game: the snapshot taken into a preallocated
// buffer, the save file written from it with its ".bp" backup, and the
// load of a file with the fallback to the backup.
//
// File layout (little-endian): the level name and the main view's scene
// name as 96-byte name images, the sizes Q, P, M and B of the quest, panel,
// minigame and ambient-sound sections, the quest state (exactly Q bytes),
// then the panel, minigame and ambient-sound states back to back, each as
// long as its writer made it, a CRC-32 of every byte before it, and filler
// up to 208 + Q + P + M + B + 4 bytes.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Checksum.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/TextConversion.h"
#include "game/play/GameWindow.h"
#include "game/profile/FileCopy.h"
#include "game/profile/FileNotices.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/KeepAside.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"

namespace game {

namespace {

constexpr int kMaxSavePath = 512;

// Top scenes in which no snapshot is taken.
constexpr const char* kNoSnapshotScenes[] = {"Back_25_fs_reg1", "Back_25_fs_reg2", "Back_25_fs_reg3"};

// An open file read whole into memory, so that nothing of it can change
// while it is checked and loaded.
class CSaveFile {
public:
    explicit CSaveFile(const std::u16string& path)
    {
        // Only a regular file is opened: a folder in its place is a save
        // that cannot be read, not a missing one.
        platform::FileStat stat;
        std::string resolved;
        m_Exists = platform::ResolvePath(bf::ToDiskPath(path.c_str()), resolved) && platform::StatPath(resolved, stat);
        if (!m_Exists)
            return;
        if (stat.m_IsDirectory) {
            m_Error = "it is a folder";
            return;
        }
        m_File = bf::OpenFileW(path.c_str(), "rb");
        if (!m_File) {
            m_Error = std::strerror(errno);
            return;
        }
        if (std::fseek(m_File, 0, SEEK_END) == 0) {
            const long size = std::ftell(m_File);
            m_Size = size > 0 && std::fseek(m_File, 0, SEEK_SET) == 0 ? int64_t(size) : 0;
        }
        if (m_Size == 0)
            m_Error = "it is empty or its size cannot be read";
    }
    // True when something is at the path.
    bool Exists() const { return m_Exists; }
    // Why an existing file cannot be read; null when it can.
    const char* GetError() const { return m_Error; }
    ~CSaveFile()
    {
        if (m_File)
            std::fclose(m_File);
    }
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    // 0 when the file is missing, empty or unreadable.
    int64_t GetSize() const { return m_Size; }
    // The file's first count bytes (all of them at most); false when they
    // cannot be read.
    bool Read(std::vector<uint8_t>& bytes, int64_t count)
    {
        bytes.resize(size_t(std::min(count, m_Size)));
        return std::fseek(m_File, 0, SEEK_SET) == 0 &&
               std::fread(bytes.data(), 1, bytes.size(), m_File) == bytes.size();
    }

private:
    FILE* m_File = nullptr;
    int64_t m_Size = 0;
    bool m_Exists = false;
    const char* m_Error = nullptr;
};

std::string Utf8(const std::u16string& path)
{
    return bf::WideToUtf8(path);
}

} // namespace

bool CGameWindow::GetSavePath(std::u16string& path)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    char16_t buffer[kMaxSavePath];
    if (!profile || !profiles->GetSaveFilePath(profile, buffer, kMaxSavePath))
        return false;
    path = buffer;
    return true;
}

int CGameWindow::GetStateSize() const
{
    if (!m_Quest)
        return 0;
    return m_Quest->GetStateSize() + m_Panel.GetStateSize() + m_Minigames.GetStateSize() +
           m_BackgroundSounds.GetStateSize() + kSaveHeaderSize + kSaveChecksumSize;
}

void CGameWindow::AllocateSnapshot()
{
    const int size = GetStateSize();
    m_Snapshot.Allocate(size);
    m_SnapshotDraft.Allocate(size);
    m_SnapshotTaken = false;
}

bool CGameWindow::CanTakeSnapshot()
{
    if (!m_Quest || m_Quest->IsBusy() || m_LevelComplete || !m_PendingSceneName.IsEmpty())
        return false;
    if (!m_Panel.GetActiveObject().IsEmpty())
        return false;
    if (const qe::CScene* top = m_SceneStack.GetTopView().GetScene())
        for (const char* name : kNoSnapshotScenes)
            if (top->GetName().Equals(qe::RecordName(name)))
                return false;
    // A buffer sized for another level would cut the snapshot short.
    return m_SceneStack.GetMainView().GetScene() && m_SnapshotDraft.GetCapacity() == GetStateSize();
}

bool CGameWindow::SaveState()
{
    if (!CanTakeSnapshot())
        return false;
    qe::CStateWriter& writer = m_SnapshotDraft;
    writer.Rewind();
    writer.WriteName(m_Quest->GetName());
    writer.WriteName(m_SceneStack.GetMainView().GetScene()->GetName());
    writer.WriteInt(m_Quest->GetStateSize());
    writer.WriteInt(m_Panel.GetStateSize());
    writer.WriteInt(m_Minigames.GetStateSize());
    writer.WriteInt(m_BackgroundSounds.GetStateSize());
    m_Quest->SaveState(writer);
    m_Panel.SaveState(writer);
    m_Minigames.RemoveFinished();
    m_Minigames.SaveState(writer);
    m_BackgroundSounds.SaveState(writer);
    writer.WriteInt(int32_t(bf::Crc32(writer.GetData(), size_t(writer.GetLength()))));
    if (writer.HasFailed()) {
        bf::CLog::GetInstance().Print("game", 3, "The snapshot of level \"%s\" does not fit its %d bytes",
                                      m_Quest->GetName().Chars(), writer.GetCapacity());
        writer.Rewind();
        return false;
    }
    writer.Rewind();
    m_Snapshot.Swap(m_SnapshotDraft);
    m_SnapshotTaken = true;
    return true;
}

void CGameWindow::BackupSaveFile(const std::u16string& path)
{
    if (bf::FileExistsW(path))
        CopyFileReplacing(path.c_str(), (path + u".bp").c_str());
}

bool CGameWindow::WriteSaveFile(std::string* error)
{
    std::u16string path;
    if (!m_SnapshotTaken || !GetSavePath(path))
        return true;
    // The old save becomes the backup (a second name for it, so the save
    // needs only its own room) only once the new one is on disk.
    platform::SafeFileWriter out(Utf8(path));
    if (out.Write(m_Snapshot.GetData(), size_t(m_Snapshot.GetCapacity())) && out.Commit(".bp"))
        return true;
    bf::CLog::GetInstance().Print("game", 3, "The game was not saved to %s: %s", out.Target().c_str(),
                                  out.Error().c_str());
    if (error)
        *error = out.Error();
    CFileNotices::GetInstance().ReportFailedSave(path);
    return false;
}

std::u16string CGameWindow::KeepSaveAside(const std::u16string& path)
{
    const std::string kept = platform::KeepAside(bf::ToDiskPath(path.c_str()));
    if (kept.empty()) {
        bf::CLog::GetInstance().Print("game", 3, "The saved game %s could not be set aside", Utf8(path).c_str());
        return std::u16string();
    }
    bf::CLog::GetInstance().Print("game", 2, "The saved game %s was kept aside as %s", Utf8(path).c_str(), kept.c_str());
    const std::u16string keptWide = bf::Utf8ToWide(kept);
    if (!m_LoadNotice.empty())
        m_LoadNotice += u"\n";
    m_LoadNotice += CFileNotices::Format(kSaveKeptAsideText, CFileNotices::FileName(path),
                                         CFileNotices::FileName(keptWide));
    return keptWide;
}

int CGameWindow::LoadSavedGame()
{
    ResetLevelState();
    m_LoadNotice.clear();
    std::u16string path;
    if (!GetSavePath(path))
        return kNoSave;
    const int saved = LoadGameFile(path);
    if (saved == kSaveLoaded) {
        bf::CLog::GetInstance().Print("game", 1, "The saved game %s was loaded", Utf8(path).c_str());
        return kSaveLoaded;
    }
    const std::u16string backup = path + u".bp";
    const int fallback = LoadGameFile(backup);
    if (fallback == kSaveLoaded) {
        bf::CLog::GetInstance().Print("game", 2, "The saved game %s was damaged; its backup was loaded",
                                      Utf8(path).c_str());
        // What cannot be copied over (a folder in its place) goes aside
        // first, or every later save would fail at its backup.
        if (!CopyFileReplacing(backup.c_str(), path.c_str()) && !KeepSaveAside(path).empty())
            CopyFileReplacing(backup.c_str(), path.c_str());
        return kSaveLoaded;
    }
    const int result = fallback == kNoSave ? saved : fallback;
    // Nothing usable: a new game will take the place of what exists, which
    // is set aside for the player to keep.
    if (result == kSaveDamaged) {
        if (saved == kSaveDamaged)
            KeepSaveAside(path);
        if (fallback == kSaveDamaged)
            KeepSaveAside(backup);
    }
    return result;
}

int CGameWindow::LoadGameFile(const std::u16string& path)
{
    // A load starts from a clean window: the minigames, the panel and any
    // level it ran before go first.
    m_Minigames.Clear();
    if (m_Quest)
        DropLevel();
    m_Panel.OnLevelStart();

    CSaveFile saved(path);
    if (!saved.Exists())
        return kNoSave;
    const std::string name = Utf8(path);
    const auto damaged = [&name](const char* why) {
        bf::CLog::GetInstance().Print("game", 3, "The saved game %s is damaged: %s", name.c_str(), why);
        return kSaveDamaged;
    };
    std::vector<uint8_t> file;
    if (saved.GetError()) {
        bf::CLog::GetInstance().Print("game", 3, "The saved game %s cannot be read: %s", name.c_str(), saved.GetError());
        return kSaveDamaged;
    }
    if (!saved.Read(file, kSaveHeaderSize))
        return damaged("unreadable header");

    qe::CStateReader header(file.data(), int(std::min<size_t>(file.size(), kSaveHeaderSize)));
    const qe::RecordName level(header.ReadFixedString()->Chars());
    const qe::RecordName sceneName(header.ReadFixedString()->Chars());
    const int32_t sizes[4] = {header.ReadInt(), header.ReadInt(), header.ReadInt(), header.ReadInt()};
    if (header.HasFailed())
        return damaged("short or malformed header");
    int64_t expected = kSaveHeaderSize + kSaveChecksumSize;
    for (const int32_t size : sizes) {
        if (size < 0)
            return damaged("negative section size");
        expected += size;
    }
    const int32_t questSize = sizes[0];
    if (saved.GetSize() != expected || expected > INT32_MAX)
        return damaged("file length does not match its sections");
    if (sizes[1] != m_Panel.GetStateSize() || sizes[2] != m_Minigames.GetStateSize())
        return damaged("panel or minigame section size differs");

    std::unique_ptr<qe::CQuest> quest = qe::CQuestData::GetInstance().CreateQuest(level, this, this);
    if (!quest)
        return damaged("unknown level");
    // From here on a failure lets go of everything the new quest made
    // before the quest itself goes.
    const auto fail = [this, &quest, &damaged](const char* why) {
        m_Minigames.Clear();
        m_Panel.OnLevelStart();
        m_Panel.SetQuest(nullptr);
        quest.reset();
        return damaged(why);
    };
    qe::CScene* scene = quest->FindScene(sceneName);
    if (questSize != quest->GetStateSize() || !scene)
        return fail("the level's quest does not match");
    if (!saved.Read(file, expected))
        return fail("unreadable");
    if (!quest->LoadState(file.data() + kSaveHeaderSize, questSize))
        return fail("quest state");
    quest->ActivateScripts();

    const size_t rest = size_t(kSaveHeaderSize + questSize);
    qe::CStateReader reader(file.data() + rest, int(file.size() - rest));
    if (!m_Panel.LoadState(reader, *quest) || reader.HasFailed())
        return fail("panel state");
    if (!m_Minigames.LoadState(reader) || reader.HasFailed())
        return fail("minigame state");
    m_BackgroundSounds.LoadLevel(quest->GetName());
    if (!m_BackgroundSounds.LoadState(reader) || reader.HasFailed())
        return fail("ambient sound state");
    const uint32_t checksum = bf::Crc32(file.data(), rest + size_t(reader.GetPosition()));
    if (uint32_t(reader.ReadInt()) != checksum || reader.HasFailed())
        return fail("checksum");

    m_GameStarted = true;
    // A loaded game starts without scene effects.
    m_SceneEffects.Clear();
    m_Quest = std::move(quest);
    m_Panel.SetQuest(m_Quest.get());
    m_SceneStack.Init(m_Quest.get(), this);
    AllocateSnapshot();
    if (m_Quest->GetName().Equals(qe::RecordName(kBonusLevel)))
        if (CProfileManager* profiles = CProfileManager::GetInstance())
            if (CProfile* profile = profiles->GetCurrentProfile())
                profile->SetCurrentLevel(kBonusRunning);
    m_SceneStack.OpenScene(scene);
    m_BackgroundSounds.SetMainScene(scene);
    return kSaveLoaded;
}

} // namespace game
