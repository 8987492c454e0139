/*
 * Ties the minigame names used by the quest scripts to the functions that create the objects. One
 * table serves both users: RegisterMinigameTable hands its entries to the registry, and
 * CheckPlaceholderMinigames looks up in it the names found in the script image. A null factory
 * marks a placeholder type. Registration replaces that null with MakePlaceholder, so the check has
 * to ask the table and not the registry. The check needs the scripts to be loaded, while
 * registration reads nothing but the table.
 */
#include "game/minigames/MinigameTable.h"

#include <cstring>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "game/minigames/AnimCodeMinigame.h"
#include "game/minigames/Back35MG.h"
#include "game/minigames/Back47MG.h"
#include "game/minigames/Back51MG.h"
#include "game/minigames/BooksMinigame.h"
#include "game/minigames/BullPuzzleMinigame.h"
#include "game/minigames/CalcMinigame.h"
#include "game/minigames/ClockRaceMinigame.h"
#include "game/minigames/CodeMinigame.h"
#include "game/minigames/CollectionMinigame.h"
#include "game/minigames/CorrectButtons.h"
#include "game/minigames/Dialog.h"
#include "game/minigames/DomofonMinigame.h"
#include "game/minigames/Hog.h"
#include "game/minigames/LampsNWires.h"
#include "game/minigames/LockMinigame.h"
#include "game/minigames/MemoryMinigame.h"
#include "game/minigames/PartsPuzzleMinigame.h"
#include "game/minigames/PathMinigame.h"
#include "game/minigames/PhoneMinigame.h"
#include "game/minigames/PhotoMinigame.h"
#include "game/minigames/Razgrebalka.h"
#include "game/minigames/RotateCandyMinigame.h"
#include "game/minigames/RotatingCodes.h"
#include "game/minigames/SequenceOfButtons.h"
#include "game/minigames/SharksAndDolphins.h"
#include "game/minigames/StoryEndings.h"
#include "game/minigames/SymmetryMinigame.h"
#include "game/minigames/TubesMinigame.h"
#include "quest/scripts/ScriptData.h"
#include "quest/scripts/ScriptRecords.h"

namespace game {

namespace {

// Gives each minigame class a plain function of one common signature, so that its address fits
// MinigameEntry::factory. The class must derive from qe::CMinigameBase and be default
// constructible. The name argument is ignored, so two names sharing a class get objects built the
// same way.
template <class Minigame>
std::unique_ptr<qe::CMinigameBase> Make(const char*)
{
    return std::make_unique<Minigame>();
}

std::unique_ptr<qe::CMinigameBase> MakePlaceholder(const char*)
{
    return std::make_unique<CPlaceholderMinigame>();
}

// Names must match exactly, case included; an unknown name gives null. The pointer stays valid
// because the table is never changed after it is built. The name itself must not be null, since
// strcmp reads it.
const MinigameEntry* FindEntry(const char* name)
{
    for (const MinigameEntry& entry : GetMinigameTable())
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

} // namespace

const std::vector<MinigameEntry>& GetMinigameTable()
{
    // Built at the first call and kept until the program ends, so callers do not depend on the
    // order in which static objects are set up and may hold on to references.
    static const std::vector<MinigameEntry> table = {
        {"hog", &Make<CHog>},
        {"phone_minigame", &Make<CPhoneMinigame>},
        {"bull_puzzle_minigame", &Make<CBullPuzzleMinigame>},
        {"path_minigame", &Make<CPathMinigame>},
        {"sequence_minigame", &Make<CSequenceOfButtons>},
        {"code_minigame", &Make<CCodeMinigame>},
        {"memory_minigame", &Make<CMemoryMinigame>},
        {"part_puzzle", &Make<CPartsPuzzleMinigame>},
        {"domofon", &Make<CDomofonMinigame>},
        {"razgrebalka", &Make<CRazgrebalka>},
        {"lock_mg", &Make<CLockMinigame>},
        {"books_mg", &Make<CBooksMinigame>},
        {"anim_code_mg", &Make<CAnimCodeMinigame>},
        {"clock_race_mg", &Make<CClockRaceMinigame>},
        {"dialog", &Make<CDialog>},
        {"rotating_codes", &Make<CRotatingCodes>},
        {"correct_buttons", &Make<CCorrectButtons>},
        {"back_35_mg", &Make<Back35MG>},
        {"photo_mg", &Make<CPhotoMinigame>},
        {"symmetry_mg", &Make<CSymmetryMinigame>},
        {"calc_mg", &Make<CCalcMinigame>},
        {"tubes_mg", &Make<CTubesMinigame>},
        {"tabletki_mg", &Make<Back51MG>},
        {"kristali_mg", &Make<Back47MG>},
        {"back_45_mg", &Make<CLampsNWires>},
        // The same class as "kristali_mg".
        {"back_47mg", &Make<Back47MG>},
        {"ratate_candy", &Make<CRotateCandyMinigame>},
        {"cast", &Make<CCast>},
        {"collection", &Make<CCollection>},
        {"final_ce", &Make<CFinalCE>},
        {"back_58_mg", &Make<CSharksAndDolphins>},
    };
    return table;
}

void RegisterMinigameTable()
{
    qe::CMinigameRegistry& registry = qe::CMinigameRegistry::GetInstance();
    for (const MinigameEntry& entry : GetMinigameTable())
        registry.Register(entry.name, entry.factory ? entry.factory : &MakePlaceholder);
}

void CPlaceholderMinigame::Init()
{
    bf::CLog::GetInstance().Print("game", 2, "Minigame '%s' is not part of this build; it is solved when shown",
                                  GetMinigameName().Chars());
}

// No flag is kept here, so the report is repeated at every further update.
void CPlaceholderMinigame::Update()
{
    ReportSolvedToQuest();
}

// Goes through the script image quest by quest, then scene script by scene script, then over the
// minigame blocks of each. A type used in several blocks is listed once for each block, as
// duplicates are not merged.
std::vector<std::string> CheckPlaceholderMinigames()
{
    std::vector<std::string> uses;
    const qe::scripts::CScriptData& scripts = qe::scripts::CScriptData::GetInstance();
    // A null image skips the loop, so the answer is then an empty list and no box is shown.
    const uint8_t* image = scripts.GetImage();
    // The image was checked whole when it was loaded.
    for (uint32_t at = 4; image && at < scripts.GetLength();) {
        const auto& quest = *reinterpret_cast<const qe::scripts::CQuestScriptRecord*>(image + at);
        const qe::scripts::CSceneScriptRecord* script = quest.GetFirstSceneScript();
        // The counts end both inner loops; the pointer that GetNext gives after the last record is
        // not read.
        for (int s = 0; s < quest.m_SceneScriptCount; ++s, script = script->GetNext()) {
            const qe::scripts::CBlockRecord* block = script->GetFirstBlock(qe::scripts::BlockMinigame);
            const int count = script->GetBlockCount(qe::scripts::BlockMinigame);
            for (int b = 0; b < count; ++b, block = block->GetNext()) {
                const auto& record = *static_cast<const qe::scripts::CMinigameBlockRecord*>(block);
                const MinigameEntry* entry = FindEntry(record.m_Minigame.Chars());
                // Names that are not in the table are passed over here as well; only a known name
                // with a null factory is reported.
                if (!entry || entry->factory)
                    continue;
                const std::string use = std::string(entry->name) + " in " +
                                        qe::scripts::CScriptData::SceneNameOf(quest, script->m_SceneGuid);
                bf::CLog::GetInstance().Print("game", 2,
                                              "The quest uses the minigame %s, which is not part of this build",
                                              use.c_str());
                uses.push_back(use);
            }
        }
        // Quest records lie one after another, each giving its own size in bytes, so this step
        // lands on the next one. It relies on the size not being zero.
        at += uint32_t(quest.m_ByteSize);
    }
    if (uses.empty())
        return uses;
    // Each use is put after a line break, so the box shows its heading first and then one use per
    // line.
    std::string list;
    for (const std::string& use : uses)
        list += "\n" + use;
    bf::ShowMessageFormat("Error", "The quest uses minigames this build does not have:%s", list.c_str());
    return uses;
}

} // namespace game
