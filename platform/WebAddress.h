#pragma once
// Opening a web address in the user's browser. Only an http or https address
// without spaces or control characters is opened, by starting `xdg-open`
// with the address as its one argument (never through a shell), so an
// address from data cannot run anything else. With the headless window
// layer (tests) the address is recorded instead.
#include <string>
#include <vector>

namespace platform {

// "http://" or "https://" (any case) and more, with no byte below 0x21 and
// no 0x7F.
bool IsOpenableWebAddress(const std::string& address);
// False when the address is refused or the opener could not be started.
bool OpenWebAddress(const std::string& address);

// Addresses the headless layer was asked to open, oldest first.
std::vector<std::string> GetOpenedWebAddresses();
void ClearOpenedWebAddresses();

} // namespace platform
