#pragma once
// The null device: a graphics backend that draws nothing, records every call
// and fails on command, for tests of the code above the device.
//
//   platform::SetDeviceBackend(platform::DeviceBackend::Null);
//   platform::NullDevice().Reset();                     // fresh record and defaults
//   platform::NullDevice().FailCall("CreateQuery", platform::D3DERR_NOTAVAILABLE, -1);
//   ... run the code ...
//   EXPECT_EQ(platform::NullDevice().Count("DrawPrimitiveUP"), 1u);
//
// Each call is recorded as one line, its name followed by its arguments in
// parentheses, e.g. "SetRenderState(27, 1)", "SetTexture(0, tex1)",
// "DrawPrimitiveUP(4, 2, 32)", "Clear(1, ff000000)", "BeginScene()".
// Objects are named by kind and number: "tex1" (a render-target texture's
// surface has its texture's name), "backbuffer", "ps1", "query1", "null"
// for none. Creating calls
// record the new object's name after "->" ("CreateTexture(64, 64, 1, 0, 21,
// 1) -> tex1"), and the destruction of a texture, shader or query records
// "Destroy(tex1)". Numbers are decimal except colours and the vertex format,
// which are hexadecimal.
//
// The null device checks arguments and states like the OpenGL one, keeps
// texture levels in memory (LockRect gives real memory, which later locks
// read back) and fills its back buffer and render targets on Clear, so that
// ReadPixels returns the cleared colour. Draws rasterise nothing.
//
// Like the device it stands for, Reset fails with D3DERR_INVALIDCALL while a
// render-target texture or a reference to the back buffer is still held,
// and full-screen sizes must be among the adapter's modes.
#include "platform/Device.h"

#include <string>
#include <vector>

namespace platform {

// One recorded draw, with the states it was drawn with.
struct NullDraw {
    uint32_t type = 0;
    uint32_t primitiveCount = 0;
    std::vector<Vertex> vertices;
    std::string texture0;     // object name bound on stage 0 ("null" for none)
    std::string renderTarget; // "backbuffer" or "texN"
    std::string pixelShader;  // "null" or "psN"
    uint32_t alphaBlendEnable = 0;
    uint32_t srcBlend = 0;
    uint32_t destBlend = 0;
};

class CNullDeviceControl {
public:
    // Forgets the record and every failure, and restores the defaults below.
    // Live objects keep working. Object names (tex1, ps1, query1, ...) count
    // from 1 again when no texture is live.
    void Reset();

    // ---- the record ----
    const std::vector<std::string>& Calls() const { return m_Calls; }
    const std::vector<NullDraw>& Draws() const { return m_Draws; }
    // Calls with this name.
    size_t Count(const std::string& name) const;
    // Recorded lines that start with this text.
    size_t CountPrefix(const std::string& prefix) const;
    void ClearRecord();
    // The record's name of a texture of this device ("tex3"), "null" for
    // none or another device's.
    std::string NameOf(ITexture* texture) const;

    // ---- failures ----
    // The next `times` calls of this name (every call for -1) return
    // `result` and do nothing else. Names: CreateGraphics (the graphics
    // system cannot start: CreateGraphics returns null), CreateDevice, Reset,
    // GetDeviceCaps, EnumAdapterModes, TestCooperativeLevel, BeginScene,
    // EndScene, Present, Clear, CreateTexture, LockRect, UnlockRect,
    // GetSurfaceLevel, GetRenderTarget, SetRenderTarget, CreateQuery, Issue,
    // GetData, Wait, CompilePixelShader, CreatePixelShader, SetDefaults, ReadPixels,
    // and the state setters.
    void FailCall(const std::string& name, HRESULT result, int times = 1);
    // The messages a failing CompilePixelShader hands back (none when empty).
    void SetCompileErrors(const std::string& text) { m_CompileErrors = text; }
    // The device is lost: TestCooperativeLevel answers D3DERR_DEVICELOST for
    // the next `frames` calls and Present fails with it; after that
    // TestCooperativeLevel answers D3DERR_DEVICENOTRESET until a Reset
    // succeeds (a Reset before then fails with D3DERR_DEVICELOST).
    void LoseDevice(int frames);
    bool IsLost() const { return m_LostPhase != 0; }

    // ---- settings ----
    // The adapter's X8R8G8B8 modes (default 800x600, 1024x768, 1366x768 and
    // 1920x1080, at 60 Hz).
    std::vector<AdapterMode> adapterModes;
    // The back-buffer size of windowed mode when the parameters leave it 0
    // and the device has no window with a drawing area (default 800 by 600).
    uint32_t windowWidth = 800;
    uint32_t windowHeight = 600;
    // Largest texture side (default 4096).
    uint32_t maxTextureSize = 4096;
    // Bytes added to every locked row's pitch (default 0).
    uint32_t pitchPadding = 0;
    // How many GetData or Wait calls after each Issue answer S_FALSE (a
    // Wait that answers S_FALSE stands for one that timed out; default 0).
    int queryBusyPolls = 0;

    // ---- state ----
    // Live default-pool (render-target) textures and live textures.
    int LiveRenderTargets() const { return m_LiveRenderTargets; }
    int LiveTextures() const { return m_LiveTextures; }

    // Used by the null backend.
    void Record(std::string line) { m_Calls.push_back(std::move(line)); }
    void RecordDraw(NullDraw draw) { m_Draws.push_back(std::move(draw)); }
    // True (and the result to return) when the call is to fail now.
    bool ShouldFail(const char* name, HRESULT& result);
    const std::string& CompileErrors() const { return m_CompileErrors; }
    // Counts a TestCooperativeLevel call; the loss answer, or D3D_OK.
    HRESULT CooperativeLevel();
    HRESULT LossResultForReset() const;
    void DeviceReset();
    int NextId() { return ++m_NextId; }
    void AddLive(bool renderTarget, int delta);

    CNullDeviceControl();

private:
    struct Failure {
        std::string name;
        HRESULT result;
        int times;
    };
    std::vector<std::string> m_Calls;
    std::vector<NullDraw> m_Draws;
    std::vector<Failure> m_Failures;
    std::string m_CompileErrors;
    int m_LostPhase = 0; // 0 not lost, 1 lost, 2 can be reset
    int m_LostFrames = 0;
    int m_NextId = 0;
    int m_LiveRenderTargets = 0;
    int m_LiveTextures = 0;
};

// The control of every null device of the process.
CNullDeviceControl& NullDevice();

// A null graphics system (what CreateGraphics gives with the null backend).
IGraphics* CreateNullGraphics();

} // namespace platform
