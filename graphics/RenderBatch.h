#pragma once
// The vertex batch and device state cache: the only code that sends drawing
// commands to the device.
//
// Draws with equal state collect in one run and go to the device in one
// DrawPrimitiveUP (split where a run exceeds the buffer). A draw joins an
// earlier run of its state when nothing drawn after that run overlaps it,
// so alternating textures do not break batches; the pending runs are sent
// in order on Flush, a render target change, a texture release and at the
// end of the scene, so what is drawn is pixel for pixel the same.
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
    // How many pending runs back a draw looks for one of its state, how many
    // earlier draws it may compare itself with on the way, and the most
    // vertices held before the runs are sent.
    static constexpr uint32_t kRunLookBack = 32;
    static constexpr uint32_t kOverlapChecks = 256;
    static constexpr uint32_t kPendingVertexLimit = 4 * kBufferVertices;

    CRenderBatch();
    ~CRenderBatch();
    CRenderBatch(const CRenderBatch&) = delete;
    CRenderBatch& operator=(const CRenderBatch&) = delete;

    // After every device creation or reset: fixed render states, the vertex
    // format and the default stage states, all sent. False without a device.
    bool InitDeviceStates();
    // Called before each device creation or reset, and before the device
    // is released: drops the frame's event query.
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
    // Submits the pending runs in order (one draw call each) and empties them.
    void Flush();
    // Sends every wanted value that differs from the applied one (every
    // value when forced).
    void ApplyStates(bool force);
    bool HasPendingStateChanges() const;

    // Before a texture is released: draws what was buffered with it and
    // forgets it as wanted or applied, so that a later texture at the same
    // address is bound again.
    void OnTextureRelease(platform::ITexture* texture);
    // Draws the pending runs that read `texture` before its pixels change,
    // so that draws made earlier in the frame show what they were given.
    void OnTextureWrite(platform::ITexture* texture);

    bool BeginScene();
    bool EndScene();

    // Records the next frame for a render snapshot.
    void RequestSnapshot() { m_IsSnapshotActive = true; }
    bool IsSnapshotActive() const { return m_IsSnapshotActive; }

    // Inspection.
    uint32_t GetVertexCount() const { return m_VertexCount; }
    size_t GetPendingRunCount() const { return m_Runs.size(); }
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
    // The state a run draws with; the render target is shared by every
    // pending run.
    struct RunState {
        CStageStates stages[2];
        int blendMode = 0;
        platform::IPixelShader* pixelShader = nullptr;
        int primitiveType = kNoPrimitive;
        uint32_t fvf = 0;
        uint32_t stride = 0;
        bool operator==(const RunState& other) const;
    };
    // Pixels a draw may touch, inclusive.
    struct Bounds {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool Overlaps(const Bounds& other) const {
            return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
        }
    };
    // A run's vertices are pieces of the pending store, linked in order, one
    // for each draw that joined it.
    struct Piece {
        uint32_t offset = 0; // bytes into m_Pending
        uint32_t count = 0;  // vertices
        int32_t next = -1;
        Bounds bounds;
    };
    struct Run {
        RunState state;
        Bounds bounds; // of all its pieces
        int32_t firstPiece = -1, lastPiece = -1;
        uint32_t vertexCount = 0;
        bool contiguous = true; // its pieces follow each other in the store
    };

    void ApplyStage(platform::IDevice* device, uint32_t stage, const CStageStates& wanted, bool force);
    void ApplyBlendMode(platform::IDevice* device, int mode);
    void ApplyRunState(platform::IDevice* device, const RunState& state);
    void DrawRun(platform::IDevice* device, const Run& run);
    void SubmitBuffer(platform::IDevice* device, const RunState& state);
    void SubmitVertices(platform::IDevice* device, const RunState& state, const unsigned char* vertices,
                        uint32_t count);
    void AppendPiece(Run& run, const unsigned char* vertices, uint32_t count, const Bounds& bounds);
    // False when a draw within the bounds cannot move before the run: it
    // overlaps one of its draws, or there were too many to compare.
    bool CanPass(const Run& run, const Bounds& bounds, uint32_t& checks) const;
    void WaitForFrame(platform::IQuery* query);
    void ReleaseQuery();

    bool m_UseEventQuery = true;
    platform::IQuery* m_Query = nullptr;         // reused every frame
    platform::IDevice* m_QueryDevice = nullptr;  // that made it, compared only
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
    int m_PrimitiveType = kNoPrimitive; // of the last vertices added
    int32_t m_LastRun = -1;             // the run they joined
    uint32_t m_VertexCount = 0; // pending, over every run
    uint32_t m_BufferCount = 0; // in m_Vertices, being submitted
    RunState m_DrawState; // of the draw being added
    std::vector<Run> m_Runs;
    std::vector<Piece> m_Pieces;
    std::vector<unsigned char> m_Pending;
    CRenderSnapshot* m_Snapshot = nullptr; // the frame being recorded
    alignas(16) unsigned char m_Vertices[kBufferBytes];
};

} // namespace bf
