/*
 * Turns both UTF-16 paths into disk paths and leaves the copying to the platform layer.
 */
#include "game/profile/FileCopy.h"

#include "core/Files.h"
#include "platform/FileSystem.h"

namespace game {

bool CopyFileReplacing(const char16_t* source, const char16_t* target)
{
    return platform::CopyFileSafely(bf::ToDiskPath(source), bf::ToDiskPath(target));
}

} // namespace game
