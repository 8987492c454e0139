#pragma once
// Copying a file over another, for the save game's backup.
namespace game {

// Copies source over target through a temporary file beside it that is
// synced and renamed into place: a failed copy leaves the target as it was.
bool CopyFileReplacing(const char16_t* source, const char16_t* target);

} // namespace game
