/*
 * Ties the minigame type names to the classes behind them. GetMinigameTable keeps a fixed list in
 * which each name is paired with an instance of the local Make template, and RegisterMinigameTable
 * passes the pairs in order to the shared CMinigameRegistry. No minigame is built until its
 * factory is called, and each call builds a fresh one.
 */
#include "game/app/MinigameTable.h"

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

namespace game {

namespace {

// The parameter is there so that the function fits the factory type. It is ignored, which means a
// class listed under two names is built the same way for both and does not learn from here which
// one was asked for. The class needs a constructor without arguments and must derive from
// CMinigameBase; the caller owns the result.
template <class Minigame>
std::unique_ptr<qe::CMinigameBase> Make(const char*)
{
    return std::make_unique<Minigame>();
}

} // namespace

const std::vector<MinigameEntry>& GetMinigameTable()
{
    // Filled on the first call and kept from then on, so callers may hold the reference. Names and
    // classes need not resemble each other: "tabletki_mg" makes a Back51MG and "back_45_mg" a
    // CLampsNWires. Look a minigame up by its row here, not by its class name.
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
    // Names go to the registry without a check for repeats, in the order of the rows.
    for (const MinigameEntry& entry : GetMinigameTable())
        registry.Register(entry.name, entry.factory);
}

} // namespace game
