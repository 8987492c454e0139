#pragma once
// The renderer: the one drawing service. Draws textured and coloured
// triangles and lines in the design space (m_SourceWidth by m_SourceHeight
// units, origin top-left, y down) and maps that space onto the window with
// its aspect ratio kept (bars on the sides or at the top and bottom).
//
// A position is multiplied by the current transform, then by the aspect
// matrix (scale by m_AspectK, move by m_AspectOffset), giving window pixels.
// Drawing happens only between a BeginFrame that returned true and the
// matching EndFrame. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Matrix3.h"
#include "core/RendererInterface.h"
#include "graphics/RenderBatch.h"
#include "graphics/RenderStateStack.h"

namespace bf {

class CTexture;
class CSurface;

namespace graphics {
class CFont;
class CPixelShader;
class CTextRender;
} // namespace graphics

class CRenderer : public core::CRendererInterface {
public:
    CRenderer();
    ~CRenderer() override;
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // ---- construction and mode ----
    bool EnumerateDisplayModes() override;
    const std::vector<CDisplayMode>& GetDisplayModes() const override { return m_DisplayModes; }
    void SetSourceSize(int width, int height) override;
    void SetPreserveAspectRatio(bool preserve) override;
    bool GetPreserveAspectRatio() const override { return m_PreserveAspectRatio; }
    CPoint GetSourceSize() const override { return CPoint(m_SourceWidth, m_SourceHeight); }
    const CVector2* GetAspectK() const override { return &m_AspectK; }
    const CVector2& GetAspectOffset() const { return m_AspectOffset; }
    // The window area that shows the design space.
    CRectF GetViewportRect() const override;
    bool IsFullscreen() const override { return m_IsFullscreen; }
    bool IsTrueColour() const override { return m_IsTrueColour; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool IsDeviceLost() const override { return m_IsDeviceLost; }
    bool SetMode(bool fullscreen, bool trueColour, int width, int height) override;
    // (Re)creates or resets the device for the stored mode. Always true: a
    // failure leaves the device marked lost and the next frame tries again.
    bool InitGraphics() override;
    // keepDevice: before a reset (render-target textures and the back
    // buffer only); otherwise everything, the graphics system included.
    void ReleaseDevice(bool keepDevice) override;
    // The batch's hook before a device creation or reset.
    void OnDeviceReset() override { m_Batch->OnDeviceReset(); }
    // CD3DDevice::CreateOrReset on the main window; false when no usable
    // device results.
    bool CreateOrResetDevice(int width, int height, bool fullscreen) override;
    void RequestModeSwitch(bool trueColour) override;
    void ApplyPendingWindowedSwitch() override;
    bool BeginFrame() override;
    bool EndFrame() override;

    // The aspect computation: design size (sw, sh) onto window (ww, wh).
    static void ComputeAspect(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight, bool preserve,
                              CVector2& k, CVector2& offset);

    // ---- state (the state stack's tops) ----
    void PushState() { m_StateStack->PushState(); }
    void PopState() { m_StateStack->PopState(); }
    void PushTransform() { m_StateStack->PushTransform(); }
    void PopTransform() { m_StateStack->PopTransform(); }
    void MultTransform(const CMatrix3& m) { m_StateStack->MultTransform(m); }
    CMatrix3 GetTransform() const { return m_StateStack->GetTransform(); }
    void PushColor() { m_StateStack->PushColor(); }
    void PopColor() { m_StateStack->PopColor(); }
    void SetColor(const CColor& color) { m_StateStack->SetColor(color); }
    CColor GetColor() const { return m_StateStack->GetColor(); }
    void PushBlendMode() { m_StateStack->PushBlendMode(); }
    void PopBlendMode() { m_StateStack->PopBlendMode(); }
    void SetBlendMode(int mode) { m_StateStack->SetBlendMode(mode); }
    int GetBlendMode() const { return m_StateStack->GetBlendMode(); }
    void SetPixelShader(graphics::CPixelShader* shader) { m_StateStack->SetPixelShader(shader); }
    void PushClip(const CQuad& quad) { m_StateStack->IntersectClip(quad); }
    // Draws into a render-target surface; null returns to the back buffer.
    // A surface that is not a render target is ignored.
    void SetRenderTarget(CSurface* surface);

    CRenderStateStack* GetStateStack() const { return m_StateStack; }
    CRenderBatch* GetRenderBatch() const { return m_Batch; }
    graphics::CTextRender* GetTextRender() const { return m_TextRender; }
    bool IsClippingDisabled() const { return m_IsClippingDisabled; }

    // Functions the particle statistics run at the start and the end of
    // every rendered frame (null: none).
    using FrameHook = void (*)();
    void SetFrameHooks(FrameHook onBeginFrame, FrameHook onEndFrame);

    // Copies back-buffer pixels (0xXXRRGGBB, row by row) of a design-space
    // area (the whole window when its width or height is 0) into a new
    // array the caller deletes with delete[]. False (zero outputs) while
    // the device is lost or the back buffer cannot be read.
    bool CaptureBackBuffer(unsigned*& pixels, unsigned& width, unsigned& height, const CRect& area);

    // ---- drawing (design space; UV rectangles are (u0, v0, u1, v1)) ----
    void DrawTexture(CTexture* texture, const CRectF& dest, const CRectF& uv, const CColor& color);
    void DrawTextureFrame(CTexture* texture, const CRectF& dest, int frame, const CColor& color);
    void DrawTextureFrameAt(CTexture* texture, float x, float y, int frame, const CColor& color);
    void DrawTexturePart(CTexture* texture, const CRectF& dest, const CRect16& part, const CColor& color);
    void DrawTexturePartAt(CTexture* texture, float x, float y, const CRect16& part, const CColor& color);
    // Corners top-left, top-right, bottom-right, bottom-left; four triangles
    // fanning from the centre.
    void DrawTextureQuad(CTexture* texture, const CQuad& quad, const CRectF& uv, const CColor& color);
    void DrawTextureFrameQuad(CTexture* texture, const CQuad& quad, int frame, const CColor& color);
    void DrawTexturePartQuad(CTexture* texture, const CQuad& quad, const CRect16& part, const CColor& color);
    void DrawTextureTriangle(CTexture* texture, const CVector2 positions[3], const CVector2 uvs[3],
                             const CColor& color);
    // A frame stretched by tiling its middle thirds.
    void DrawTextureNinePatch(CTexture* texture, const CRectF& dest, const CRectF& uv, const CColor& color);
    void DrawTextureFrameNinePatch(CTexture* texture, const CRectF& dest, int frame, const CColor& color);
    void DrawTexturePartNinePatch(CTexture* texture, const CRectF& dest, const CRect16& part, const CColor& color);
    void FillQuad(const CQuad& quad, const CColor& color) override;
    void DrawLine(const CVector2& from, const CVector2& to, const CColor& color);
    void DrawRect(const CRectF& rect, const CColor& color);
    // Text through the text render (graphics/TextRender.h): laid out in the
    // box with the layout flags; a length of 0 runs to the terminator.
    bool DrawTextBox(const graphics::CFont* font, const std::u16string& text, const CRect& box, int flags, int length,
                     const CColor& color, const CColor& backgroundColor, const CColor& selectedTextColor,
                     const CColor& selectionColor, int selectionStart, int selectionEnd);
    bool DrawTextBoxRaw(const graphics::CFont* font, const char16_t* text, const CRect& box, int flags, int length,
                        const CColor& color, const CColor& backgroundColor, const CColor& selectedTextColor,
                        const CColor& selectionColor, int selectionStart, int selectionEnd);
    // Anchored at (x, y): hAlign / vAlign 0 centre, 1 right / bottom, other
    // values left / top. The scale is accepted and has no effect.
    void DrawTextAt(const graphics::CFont* font, const std::u16string& text, float x, float y, int hAlign, int vAlign,
                    float scale, const CColor& color, const CColor& backgroundColor);
    void DrawTextAtRaw(const graphics::CFont* font, const char16_t* text, float x, float y, int hAlign, int vAlign,
                       float scale, const CColor& color, const CColor& backgroundColor);
    // Clears the whole render target the next draws go to (buffered vertices
    // are drawn first).
    void Clear(const CColor& color);
    void Flush();

private:
    bool RestoreDevice();
    void UpdateAspect();
    // The colour of a draw's vertices; false when the draw is invisible.
    bool VertexColor(const CColor& color, bool modulateWhite, uint32_t& argb) const;
    // The surface and vertex colour of a textured draw; null when nothing
    // is to be drawn (no texture, no surface, invisible colour).
    CSurface* TexturedSurface(CTexture* texture, const CColor& color, bool modulateWhite, uint32_t& argb) const;
    // UVs of a surface part; false when the texture has no surface.
    bool PartUV(CTexture* texture, const CRect16& part, CRectF& uv) const;
    // Transforms, clips and submits m_DrawVertices[0..count) (clamped to the
    // window when asked); a surface without a device texture draws nothing.
    void Submit(uint32_t count, int type, CSurface* surface, bool clampToWindow = false);

    bool m_PreserveAspectRatio = true;
    bool m_IsFullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    bool m_IsTrueColour = false;
    std::vector<CDisplayMode> m_DisplayModes;
    CRenderStateStack* m_StateStack = nullptr;
    graphics::CTextRender* m_TextRender = nullptr;
    CRenderBatch* m_Batch = nullptr;
    bool m_IsDeviceLost = false;
    bool m_IsClippingDisabled = false;
    int m_SourceWidth = 0;
    int m_SourceHeight = 0;
    CVector2 m_AspectK{1, 1};
    CVector2 m_AspectOffset{0, 0};
    bool m_IsModeSwitchPending = false;
    bool m_RecreateDevice = false;
    bool m_PendingIsTrueColour = false;

    FrameHook m_OnBeginFrame = nullptr;
    FrameHook m_OnEndFrame = nullptr;
    // The vertices of one draw and everything clipping may make of them.
    CVertex m_DrawVertices[kMaxClippedVertices];
};

// Saves the renderer's state for the length of a scope (PushState in the
// constructor, PopState in the destructor).
class CRenderStateScope {
public:
    explicit CRenderStateScope(CRenderer& renderer) : m_Renderer(renderer) { m_Renderer.PushState(); }
    ~CRenderStateScope() { m_Renderer.PopState(); }
    CRenderStateScope(const CRenderStateScope&) = delete;
    CRenderStateScope& operator=(const CRenderStateScope&) = delete;

private:
    CRenderer& m_Renderer;
};

} // namespace bf
