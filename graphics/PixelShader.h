#pragma once
// Pixel shaders: fragment code read through the virtual file system,
// compiled by the device layer when loaded, and turned into a device shader.
//
// A program-wide map from each shader's compiled code to its device shader
// lets the device shaders of every loaded shader be released before a full
// device release and created again afterwards, while the compiled code
// stays in the shader objects. Main thread only.
#include "platform/Device.h"

namespace bf::graphics {

class CPixelShader {
public:
    CPixelShader() = default;
    virtual ~CPixelShader();
    CPixelShader(const CPixelShader&) = delete;
    CPixelShader& operator=(const CPixelShader&) = delete;

    // Compiles the file's text with the entry point and profile and creates
    // its device shader; false (and for compiler messages or a failed
    // creation a log line) on failure. An object can be loaded again.
    bool LoadShader(const char* path, const char* entryPoint, const char* profile);
    // Releases the constant table, the map entry with its device shader and
    // the compiled code.
    void Release();
    // The device shader, or null when nothing is compiled or the device
    // shader is missing.
    platform::IPixelShader* GetD3DShader() const;
    // Sets the shader constants' default values on the device.
    void ApplyDefaults();

private:
    platform::IBuffer* m_Code = nullptr;
    platform::IConstantTable* m_Constants = nullptr;
};

} // namespace bf::graphics

namespace bf {

// Releases the device shader of every loaded shader (the entries stay).
void ReleaseAllPixelShaders();
// Creates every entry's device shader again from its compiled code; false
// when one could not be created (logged). Nothing without a device.
bool RecreateAllPixelShaders();

} // namespace bf
