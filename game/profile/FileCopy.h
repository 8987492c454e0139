#pragma once
// Copying a file over another (the save game's restored backup, the
// extras' downloads).
namespace game {

// Copies source over target through a temporary file beside it that is
// synced and renamed into place (platform::CopyFileSafely): a failed copy
// leaves the target as it was. A failure is logged with its reason.
bool CopyFileReplacing(const char16_t* source, const char16_t* target);

} // namespace game
