/*
 * Matches argument keys against expected words and turns argument values into numbers.
 */
#include "game/minigames/kit/MinigameArguments.h"

#include <cstring>

#include "core/DataNumbers.h"

namespace game {

bool ArgumentKeyMatches(const qe::RecordName& key, const char* word, KeyMatch match)
{
    if (match == KeyMatch::Exact)
        return std::strcmp(key.Chars(), word) == 0;
    // A word at the very start is found at 0.
    return key.FindCString(word, 0) != -1;
}

int ArgumentInt(const qe::RecordName& value)
{
    return bf::ParseDataInt(value.Chars());
}

} // namespace game
