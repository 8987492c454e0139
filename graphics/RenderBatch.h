#pragma once
// The vertex batch and device state cache: the only code that sends drawing
// commands to the device.
//
// Consecutive draws with equal state collect in one buffer and go to the
// device in one DrawPrimitiveUP when a state changes or the buffer is full.
// The textures and stage states of two stages, the blend mode, the pixel
// shader and the render target are shadowed: setters store the wanted value,
// and a value reaches the device only when it differs from the one last
// applied. The batch also brackets the scene, clears, presents and waits for
// the device to finish the frame. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "core/RendererInterface.h"
#include "graphics/D3DDevice.h"

namespace bf {

class CSurface;
class CRenderSnapshot;

// A stage's texture and its 25 states, indexed by the texture-stage
// numbering in which the sampler states are stage states (13 ADDRESSU,
// 14 ADDRESSV, 16 MAGFILTER, 17 MINFILTER, 18 MIPFILTER).
struct CStageStates {
    platform::ITexture* texture = nullptr;
    uint32_t states[25] = {};

    bool operator==(const CStageStates& other) const;
    bool operator!=(const CStageStates& other) const { return !(*this == other); }
};

class CRenderBatch {
public:
    static constexpr uint32_t kBufferBytes = 192000;
    static constexpr uint32_t kBufferVertices = kBufferBytes / kVertexStride; // 6,000
    static constexpr int kNoPrimitive = 0x7FFFFFFF;
    // The longest the end of a frame waits for the device to finish it; a
    // device still busy then is logged (once until a frame finishes in time)
    // and the next frame goes ahead.
    static constexpr uint32_t kFrameWaitLimitMs = 2000;

    CRenderBatch();
    ~CRenderBatch();
    CRenderBatch(const CRenderBatch&) = delete;
    CRenderBatch& operator=(const CRenderBatch&) = delete;

    // After every device creation or reset: fixed render states, the vertex
    // format and the default stage states, all sent. False without a device.
    bool InitDeviceStates();
    // Called before each device creation or reset.
    void OnDeviceReset();
    // Every mode of adapter 0 in X8R8G8B8, in the adapter's order.
    bool EnumerateDisplayModes(std::vector<CDisplayMode>& modes);

    // Clears the whole applied render target to the colour (not batched).
    bool Clear(const CColor& color);

    void SetTexture(int stage, platform::ITexture* texture);
    void SetStageState(int stage, int index, uint32_t value);
    void SetBlendMode(int mode);
    void SetPixelShader(platform::IPixelShader* shader);
    void SetRenderTarget(platform::ITexture* target);

    void AddVertices(int type, const void* vertices, uint32_t count);
    void AddPrimitives(int type, const void* vertices, uint32_t count, uint32_t fvf, uint32_t stride);
    // Submits the buffered vertices (one draw call) and empties the buffer.
    void Flush();
    // Sends every wanted value that differs from the applied one (every
    // value when forced).
    void ApplyStates(bool force);
    bool HasPendingStateChanges() const;

    // Before a texture is released: draws what was buffered with it and
    // forgets it as wanted or applied, so that a later texture at the same
    // address is bound again.
    void OnTextureRelease(platform::ITexture* texture);

    bool BeginScene();
    bool EndScene();

    // Records the next frame for a render snapshot.
    void RequestSnapshot() { m_IsSnapshotActive = true; }
    bool IsSnapshotActive() const { return m_IsSnapshotActive; }

    // Inspection.
    uint32_t GetVertexCount() const { return m_VertexCount; }
    int GetPrimitiveType() const { return m_PrimitiveType; }
    bool UsesEventQuery() const { return m_UseEventQuery; }
    int GetWantedBlendMode() const { return m_WantedBlendMode; }
    int GetAppliedBlendMode() const { return m_AppliedBlendMode; }
    const CStageStates& GetWantedStage(int stage) const { return m_WantedStages[stage]; }
    const CStageStates& GetAppliedStage(int stage) const { return m_AppliedStages[stage]; }
    platform::ITexture* GetAppliedRenderTarget() const { return m_AppliedRenderTarget; }

    // Primitives that `count` vertices of a type make.
    static uint32_t PrimitiveCount(int type, uint32_t count);

private:
    void ApplyStage(platform::IDevice* device, uint32_t stage, bool force);
    void ApplyBlendMode(platform::IDevice* device, int mode);
    void WaitForFrame(platform::IQuery* query);

    bool m_UseEventQuery = true;
    bool m_FrameWaitTimedOut = false;
    uint32_t m_VerticesPerPrimitive[7] = {0, 1, 2, 1, 3, 1, 1};
    uint32_t m_MinVertices[7] = {0, 1, 2, 2, 3, 3, 3};
    bool m_IsDirty = false;
    bool m_IsSnapshotActive = false;
    uint32_t m_StageCount = 2;
    CStageStates m_WantedStages[2];
    CStageStates m_AppliedStages[2];
    int m_WantedBlendMode = 0;
    int m_AppliedBlendMode = 0;
    platform::IPixelShader* m_WantedPixelShader = nullptr;
    platform::IPixelShader* m_AppliedPixelShader = nullptr;
    platform::ITexture* m_WantedRenderTarget = nullptr;
    platform::ITexture* m_AppliedRenderTarget = nullptr;
    int m_PrimitiveType = kNoPrimitive;
    int m_PrimitiveKind = kNoPrimitive;
    uint32_t m_Fvf = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    CRenderSnapshot* m_Snapshot = nullptr; // the frame being recorded
    alignas(16) unsigned char m_Vertices[kBufferBytes];
};

} // namespace bf
