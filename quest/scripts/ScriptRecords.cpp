/*
 * Finds the variable parts of an action block, which have no stored offsets, by stepping over
 * whatever precedes them: the two GUID lists, then the correct tree, the incorrect tree and the
 * sections.
 */
#include "quest/scripts/ScriptRecords.h"

namespace qe::scripts {

const CCommandRecord* CActionBlockRecord::GetCorrectCommands() const {
    return (m_Flags & FlagCorrect) ? reinterpret_cast<const CCommandRecord*>(GetUnblockInputs().End()) : nullptr;
}

const CCommandRecord* CActionBlockRecord::GetIncorrectCommands() const {
    if (!(m_Flags & FlagIncorrect)) return nullptr;
    // Without a correct tree the incorrect one moves up to the end of the lists.
    const CCommandRecord* correct = GetCorrectCommands();
    return correct ? correct->GetNext() : reinterpret_cast<const CCommandRecord*>(GetUnblockInputs().End());
}

const CCommandsSectionRecord* CActionBlockRecord::GetFirstSection() const {
    const uint8_t* at = GetUnblockInputs().End();
    // The last tree present decides, so the incorrect one is asked first.
    if (const CCommandRecord* incorrect = GetIncorrectCommands()) {
        at = reinterpret_cast<const uint8_t*>(incorrect->GetNext());
    } else if (const CCommandRecord* correct = GetCorrectCommands()) {
        at = reinterpret_cast<const uint8_t*>(correct->GetNext());
    }
    return reinterpret_cast<const CCommandsSectionRecord*>(at);
}

} // namespace qe::scripts
