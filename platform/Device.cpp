/*
 * Keeps one process-wide backend choice and creates the graphics system from it.
 */
#include "platform/Device.h"

#include "platform/GlDevice.h"
#include "platform/NullDevice.h"

namespace platform {

namespace {
DeviceBackend g_Backend = DeviceBackend::OpenGL;
}

void SetDeviceBackend(DeviceBackend backend) { g_Backend = backend; }

DeviceBackend GetDeviceBackend() { return g_Backend; }

IGraphics* CreateGraphics(uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    // The choice is read at each call, so SetDeviceBackend has to come first.
    return g_Backend == DeviceBackend::Null ? CreateNullGraphics() : CreateGlGraphics();
}

} // namespace platform
