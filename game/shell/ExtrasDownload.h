#pragma once
// Saving an extras file (a wallpaper, a music track) from the game folder
// into the user's documents folder under a name built from string-table
// text. Main thread only.
#include <string>

namespace game {

// String-table text 27 with its first ':' replaced by '.': the base of the
// saved files' names.
std::u16string SavedFileBase();

// Makes a name from string-table text safe as one file name: '/', '\\'
// and control characters become '_'. False for a name that is empty, "."
// or "..", or longer than a file name may be.
bool MakeSafeFileName(std::u16string& name);

// Copies the source (relative to the game folder) into the documents
// folder under that name, replacing a file of that name through a
// temporary file renamed into place. False, logged with both paths, when
// the name is refused or the copy failed; nothing is left behind then.
bool SaveToDocuments(const std::u16string& source, std::u16string name);

} // namespace game
