#pragma once
// The single-instance guard: a named lock held by the first process of the
// user, and a wake-up that a later process sends it.
//
// Both live in a per-user folder of mode 0700: $XDG_RUNTIME_DIR, else
// /tmp/bf-<uid> (created 0700, refused unless it is our own directory). The
// lock is a file locked with flock; the first process also listens on a
// local socket beside it. A connection to that socket only ever means "raise
// your window": the first process reads nothing from it, checks that the
// peer is the same user, and posts its wake message to the main window.
#include <cstdint>
#include <string>

namespace platform {

using InstanceLockHandle = struct InstanceLockTag*;

// Takes the lock of the name. Returns the handle and already = false when
// this process now holds it; null and already = true when another holder
// (another process, or another handle of this one) has it; null and already
// = false (logged) when the guard cannot be made. While held, a wake-up
// posts wakeMessage (wParam 0, lParam 0) to the main window when the queue
// is pumped; wakeMessage 0 posts nothing.
InstanceLockHandle CreateInstanceLock(const std::u16string& name, uint32_t wakeMessage, bool& already);
// Releases the lock and removes the socket.
void CloseInstanceLock(InstanceLockHandle lock);
// Wakes the process that holds the lock of the name; false when none
// listens.
bool WakeInstance(const std::u16string& name);

// The per-user folder (without the trailing '/'); empty (logged) when no
// safe folder exists.
std::string GetInstanceFolder();

} // namespace platform
