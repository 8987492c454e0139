#include "platform/FlashHost.h"

#include <utility>

namespace platform {

namespace {
FlashHostHooks& Hooks() {
    static FlashHostHooks hooks;
    return hooks;
}
} // namespace

// No movie player exists on this system: without a hook nothing loads and
// nothing is created.
void* LoadFlashLibrary() {
    return Hooks().loadLibrary ? Hooks().loadLibrary() : nullptr;
}

void FreeFlashLibrary(void* library) {
    if (library && Hooks().freeLibrary)
        Hooks().freeLibrary(library);
}

std::unique_ptr<IFlashControl> CreateFlashControl(void* library) {
    return Hooks().createControl ? Hooks().createControl(library) : nullptr;
}

int GetRegisteredFlashVersion() {
    return Hooks().registeredVersion ? Hooks().registeredVersion() : -1;
}

void SetFlashHostHooks(FlashHostHooks hooks) {
    Hooks() = std::move(hooks);
}

} // namespace platform
