/*
 * Saves an empty list of ambient sounds and reads past any records found on loading.
 */
#include "game/play/BackgroundSounds.h"

#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

void CBackgroundSounds::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(0);
}

bool CBackgroundSounds::LoadState(qe::CStateReader& reader)
{
    const int32_t count = reader.ReadInt();
    if (reader.HasFailed() || count < 0 || count > kMaxSounds)
        return false;
    // The values are dropped, but reading them moves the reader past the records.
    for (int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        reader.ReadFixedString();
        reader.ReadBool();
    }
    return !reader.HasFailed();
}

} // namespace game
