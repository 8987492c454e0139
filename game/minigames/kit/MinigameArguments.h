#pragma once
// Reading a minigame block's arguments, the same way for every minigame:
// the class sets its defaults, then walks the entries in list order; an
// entry answers to an expected word when its key contains the word
// anywhere (so "bt_sound2" also answers to "bt_sound", and the order of a
// class's tests decides), or, for the minigames that ask for it, when the
// key is the word exactly. A later entry overwrites an earlier one; unknown
// keys are ignored. Numbers are read leniently: leading blanks, a sign and
// the leading digits, 0 when there are none. Main thread only.
#include "quest/QuestRecords.h"
#include "quest/scripts/MinigameBase.h"
#include "quest/scripts/ScriptRecords.h"

namespace game {

enum class KeyMatch { Contains, Exact };

bool ArgumentKeyMatches(const qe::RecordName& key, const char* word, KeyMatch match = KeyMatch::Contains);
int ArgumentInt(const qe::RecordName& value);

// Calls visit(key, value) for each of the block's entries in order.
template <class Visit>
void ForEachArgument(const qe::CMinigameBase& minigame, Visit&& visit)
{
    const qe::scripts::CCommandArgument* arguments = minigame.GetArguments();
    const int count = arguments ? minigame.GetArgumentCount() : 0;
    for (int i = 0; i < count; ++i)
        visit(arguments[i].m_Key, arguments[i].m_Value);
}

} // namespace game
