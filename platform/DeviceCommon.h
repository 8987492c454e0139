#pragma once
// What the device backends share: reference counting, buffers, the checked
// state of a device, shader text, pixel formats and the DXT decoder. Inside
// platform/ only.
#include "platform/Device.h"

#include <string>
#include <vector>

namespace platform::device {

template <typename Interface>
class CRefCounted : public Interface {
public:
    uint32_t AddRef() override { return ++m_Refs; }
    uint32_t Release() override {
        uint32_t left = --m_Refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    uint32_t m_Refs = 1;
};

class CBuffer final : public CRefCounted<IBuffer> {
public:
    explicit CBuffer(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    void* GetBufferPointer() override { return m_Bytes.data(); }
    size_t GetBufferSize() override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

// A buffer holding the text and a zero byte.
IBuffer* MakeTextBuffer(const std::string& text);

// Shader constants take their initial values from the shader text when it is
// linked, and nothing changes them afterwards: setting the defaults has
// nothing to do.
class CConstantTable final : public CRefCounted<IConstantTable> {
public:
    HRESULT SetDefaults(IDevice* device) override { return device ? D3D_OK : D3DERR_INVALIDCALL; }
};

// The complete fragment shader for a pixel shader's source: the inputs of
// Device.h, the source (its line numbers kept), and a main that writes the
// entry point's colour. False for an entry point that is not an identifier.
bool BuildPixelShaderText(const char* source, size_t length, const char* entryPoint, std::string* text);
// Compiled code: a marked copy of the complete text; unpacking checks the
// mark.
IBuffer* PackShaderCode(const std::string& text);
bool UnpackShaderCode(const void* code, std::string* text);

// The start of every fragment shader: version, the inputs of Device.h and
// the output pixelColour_.
extern const char* const kFragmentPrelude;

// The vertex shader of every program: window pixels of the renderer's
// convention to clip space.
extern const char* const kVertexShaderText;

// ---- formats -----------------------------------------------------------------

bool IsKnownFormat(Format format);
bool IsDxt(Format format);
// 4 or 2 for the uncompressed formats, 0 otherwise.
uint32_t BytesPerPixel(Format format);
// Bytes of a whole level.
size_t LevelBytes(Format format, uint32_t width, uint32_t height);

// A non-empty area inside a width x height surface.
bool IsAreaInside(const PixelRect& area, uint32_t width, uint32_t height);
// Where a locked rectangle starts in a level whose rows are `pitch` bytes
// apart (null: the whole level); false for a rectangle outside the level or,
// for DXT formats, off the grid of blocks.
bool LockOffset(Format format, uint32_t width, uint32_t height, uint32_t pitch, const PixelRect* rect,
                size_t* offset);

// Decodes a DXT1, DXT3 or DXT5 level (block rows `pitch` bytes apart) into
// width x height 0xAARRGGBB words.
void DecodeDxt(Format format, const uint8_t* blocks, uint32_t pitch, uint32_t width, uint32_t height,
               uint32_t* pixels);

// ---- device state ----------------------------------------------------------------

struct StageStates {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, texCoordIndex;
    bool operator==(const StageStates& o) const {
        return colorOp == o.colorOp && colorArg1 == o.colorArg1 && colorArg2 == o.colorArg2 &&
               alphaOp == o.alphaOp && alphaArg1 == o.alphaArg1 && alphaArg2 == o.alphaArg2 &&
               texCoordIndex == o.texCoordIndex;
    }
};

struct SamplerStates {
    uint32_t addressU, addressV, magFilter, minFilter, mipFilter;
};

struct RenderStates {
    uint32_t zEnable, zWriteEnable, srcBlend, destBlend, cullMode, ditherEnable, alphaBlendEnable,
        specularEnable, clipping, lighting;
};

constexpr uint32_t kStageCount = 2;

// The states of a device with their initial values, and the checks every
// backend makes before it acts on a call.
class CDeviceState {
public:
    CDeviceState();

    // D3DERR_INVALIDCALL for a state or value the device does not offer;
    // otherwise stores it and sets `changed` when it differs.
    HRESULT StoreRenderState(uint32_t state, uint32_t value, bool& changed);
    HRESULT StoreTextureStageState(uint32_t stage, uint32_t type, uint32_t value, bool& changed);
    HRESULT StoreSamplerState(uint32_t sampler, uint32_t type, uint32_t value, bool& changed);
    HRESULT StoreFVF(uint32_t fvf);

    HRESULT BeginSceneCheck();
    HRESULT EndSceneCheck();
    // Vertex count of a draw, or 0 (and D3DERR_INVALIDCALL) for a draw that
    // is outside a scene, without the vertex format, or malformed.
    HRESULT CheckDraw(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride,
                      uint32_t& vertexCount) const;

    RenderStates render;
    StageStates stages[kStageCount];
    SamplerStates samplers[kStageCount];
    uint32_t fvf = 0;
    bool inScene = false;
};

// Checks the arguments of CreateTexture against what the devices offer:
// one level, a known format, managed textures, or A8R8G8B8 / X8R8G8B8
// render targets in the default pool.
HRESULT CheckCreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                           Pool pool, uint32_t maxSize, ITexture** texture);

// Vertices of primitiveCount primitives of the type; 0 for an unknown type.
uint32_t VertexCount(uint32_t type, uint32_t primitiveCount);

// Parameters the devices can present with: one back buffer of X8R8G8B8 (or
// unknown in windowed mode), no multisampling, no depth buffer, and a size
// in full screen.
bool IsValidPresent(const PresentParameters* parameters);

} // namespace platform::device
