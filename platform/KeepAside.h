#pragma once
// Setting a damaged file aside. A file or folder that the program could not
// use (an unreadable profile or saved game) is renamed beside itself, so that
// nothing later writes over it and the player can still find it. Any thread.
#include <string>

namespace platform {

// Renames path to path + ".damaged", or + ".damaged2" ... ".damaged9" when
// that name is taken, never replacing anything, and syncs the folder. The
// new path, or empty when path is missing or no name could be used.
std::string KeepAside(const std::string& path);

} // namespace platform
