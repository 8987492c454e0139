/*
 * Compiles shader text read through the virtual file system and keeps the result in two places.
 * The shader object holds the compiled code and the constant table, while the device shader lives
 * in a shared map keyed by the address of that code. Loading adds the entry, Release removes it,
 * and lookups go through the map each time. After a device loss the device shaders are dropped
 * with ReleaseAllPixelShaders and rebuilt from the kept code with RecreateAllPixelShaders.
 */
#include "graphics/PixelShader.h"

#include <cstring>
#include <map>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "graphics/D3DDevice.h"

namespace bf {

namespace {

using ShaderMap = std::map<platform::IBuffer*, platform::IPixelShader*>;

ShaderMap& Shaders() {
    // Allocated once and not destroyed, so a shader object destroyed during program exit can still
    // look up its entry.
    static ShaderMap* map = new ShaderMap;
    return *map;
}

} // namespace

namespace graphics {

CPixelShader::~CPixelShader() {
    Release();
}

void CPixelShader::Release() {
    if (m_Constants) {
        m_Constants->Release();
        m_Constants = nullptr;
    }
    if (m_Code) {
        // The entry goes before the code is released: the key is the code's address, and
        // RecreateAllPixelShaders reads through it.
        auto found = Shaders().find(m_Code);
        if (found != Shaders().end()) {
            if (found->second)
                found->second->Release();
            Shaders().erase(found);
        }
        m_Code->Release();
        m_Code = nullptr;
    }
}

bool CPixelShader::LoadShader(const char* path, const char* entryPoint, const char* profile) {
    // Dropping the old shader first means a failed load leaves no earlier shader in use.
    Release();
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    if (!device || !path)
        return false;
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* text = files.ReadFile(path, &size);
    if (!text)
        return false;

    platform::IBuffer* errors = nullptr;
    platform::HRESULT result = device->CompilePixelShader(text, size, entryPoint ? entryPoint : "",
                                                          profile ? profile : "", 0, &m_Code, &errors, &m_Constants);
    files.FreeFile(text);
    if (platform::Failed(result)) {
        if (errors) {
            const char* message = static_cast<const char*>(errors->GetBufferPointer());
            // The length is bounded by the buffer size, so a message without a terminating zero is
            // still printed within its bounds.
            size_t length = message ? strnlen(message, errors->GetBufferSize()) : 0;
            CLog::GetInstance().Print("graphics", 3, "LoadShader failed: %.*s", static_cast<int>(length),
                                      message ? message : "");
            errors->Release();
        }
        // A failed compilation hands back no code; drop anything partial.
        if (m_Code) {
            m_Code->Release();
            m_Code = nullptr;
        }
        if (m_Constants) {
            m_Constants->Release();
            m_Constants = nullptr;
        }
        return false;
    }
    if (errors)
        errors->Release(); // warnings
    if (!m_Code)
        return false;

    platform::IPixelShader* shader = nullptr;
    if (platform::Failed(device->CreatePixelShader(m_Code->GetBufferPointer(), &shader)) || !shader) {
        CLog::GetInstance().Print("graphics", 3, "CreatePixelShader failed");
        // The code and constants stay held without a map entry, so GetD3DShader gives null until a
        // later load succeeds.
        return false;
    }
    Shaders()[m_Code] = shader;
    return true;
}

platform::IPixelShader* CPixelShader::GetD3DShader() const {
    if (!m_Code)
        return nullptr;
    auto found = Shaders().find(m_Code);
    return found != Shaders().end() ? found->second : nullptr;
}

void CPixelShader::ApplyDefaults() {
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    if (device && m_Constants)
        m_Constants->SetDefaults(device);
}

} // namespace graphics

void ReleaseAllPixelShaders() {
    for (auto& entry : Shaders()) {
        if (entry.second) {
            entry.second->Release();
            entry.second = nullptr;
        }
    }
}

bool RecreateAllPixelShaders() {
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    if (!device)
        return true;
    bool ok = true;
    for (auto& entry : Shaders()) {
        // A device shader still present is released first, so calling this without
        // ReleaseAllPixelShaders does not leak it.
        if (entry.second) {
            entry.second->Release();
            entry.second = nullptr;
        }
        platform::IPixelShader* shader = nullptr;
        if (platform::Failed(device->CreatePixelShader(entry.first->GetBufferPointer(), &shader)) || !shader) {
            CLog::GetInstance().Print("graphics", 3, "CreatePixelShader failed");
            ok = false;
            // The entry stays null and the rest are still tried; a later call tries this one
            // again.
            continue;
        }
        entry.second = shader;
    }
    return ok;
}

} // namespace bf
