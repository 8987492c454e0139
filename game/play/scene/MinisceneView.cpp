/*
 * Animates a close-up with one factor from 0 to 1 that drives its size, position and opacity.
 * Update steps the factor and calls UpdateLayout, which derives the view, frame and button
 * rectangles in screen coordinates; drawing, hit tests and point conversion then read those
 * rectangles. Closing runs the same path backwards and ends by handing the scene to the stack. The
 * scene and the open point need to be set before BeginOpen for the animation to start from the
 * right place.
 */
#include "game/play/scene/MinisceneView.h"

#include "core/Color.h"
#include "core/Matrix3.h"
#include "core/TimeManager.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

const char kFrameImage[] = "gui_gamepanel_gamepanel_ramka_reg_above";
const char kCloseButtonNormal[] = "gui_gamepanel_gamepanel_closereg_button_def";
const char kCloseButtonHovered[] = "gui_gamepanel_gamepanel_closereg_button_sel";
const char kZoomSound[] = "zoom";
// The image a close-up shows only in the collector's edition.
const char kCollectionImage[] = "collection";

// Opening progress gained or lost per millisecond of frame time.
constexpr float kFactorPerMs = 3.0f / 1000;

bf::CColor White(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

int TextureWidth(const bf::CTexture* texture)
{
    return texture ? texture->GetWidth() : 0;
}

int TextureHeight(const bf::CTexture* texture)
{
    return texture ? texture->GetHeight() : 0;
}

void PlayZoom()
{
    bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(kZoomSound));
}

} // namespace

CMinisceneView::CMinisceneView(CSceneStack* stack) : m_Stack(stack)
{
    bf::CTextureManager& textures = bf::CTextureManager::GetInstance();
    m_FrameImage = textures.GetTexture(kFrameImage);
    m_CloseButtonImages[0] = textures.GetTexture(kCloseButtonNormal);
    m_CloseButtonImages[1] = textures.GetTexture(kCloseButtonHovered);
    // The pressed state shares the hovered picture.
    m_CloseButtonImages[2] = textures.GetTexture(kCloseButtonHovered);
}

bool CMinisceneView::IsFullScreen() const
{
    return GetScene() && GetScene()->HasFlag(qe::SceneFullScreen);
}

void CMinisceneView::SetScene(qe::CScene* scene)
{
    // The base class goes first because UpdateLayout reads the scene back through GetScene.
    qe::CSceneView::SetScene(scene);
    if (scene) {
        UpdateLayout();
        return;
    }
    m_ViewRect.SetZero();
    m_FrameRect.SetZero();
    m_CloseButtonRect.SetZero();
}

void CMinisceneView::UpdateLayout()
{
    if (!GetScene())
        return;
    const bf::CPoint design = DesignSize();
    const bf::CPoint sceneSize = GetScene()->GetSize();
    // The view size scales with the factor: an 800 by 400 scene at 0.5 gives a view of 400 by 200.
    const int width = int(float(sceneSize.x) * m_Factor), height = int(float(sceneSize.y) * m_Factor);
    SetViewSize(width, height);

    const bool fullScreen = IsFullScreen();
    const int top = fullScreen ? 0 : kTopBand, bottom = fullScreen ? 0 : kBottomBand;
    // The centre is measured within the area between the bands, and the top band is added back in
    // y. With a design height of 768, centreY is (768 - 50 - 180) / 2 = 269; a fully open view 400
    // high then starts at 269 - 200 + 50 = 119.
    const int centreX = design.x / 2, centreY = (design.y - top - bottom) / 2;
    const int x = m_OpenPoint.x + int(m_Factor * float(centreX - m_OpenPoint.x)) - width / 2;
    const int y = m_OpenPoint.y + int(m_Factor * float(centreY - m_OpenPoint.y)) - height / 2 + top;
    m_ViewRect = bf::CRect(x, y, width, height);

    // A framed view's frame hugs the view, its border kFrameBorder wide on
    // every side, so that a close-up smaller than the frame picture's
    // inside does not show the scene below between them (the picture is
    // drawn as a nine-patch). A full-screen view has no frame; its
    // rectangle keeps the picture's size.
    const int border = int(float(kFrameBorder) * m_Factor);
    const int frameWidth = fullScreen ? int(float(TextureWidth(m_FrameImage)) * m_Factor) : width + 2 * border;
    const int frameHeight = fullScreen ? int(float(TextureHeight(m_FrameImage)) * m_Factor) : height + 2 * border;
    // Shares the view's centre. With x = 100, width 400 and a border of 20, the frame is 440 wide
    // and starts at 200 + 100 - 220 = 80.
    m_FrameRect = bf::CRect(width / 2 + x - frameWidth / 2, height / 2 + y - frameHeight / 2, frameWidth, frameHeight);

    const int buttonWidth = TextureWidth(m_CloseButtonImages[0]), buttonHeight = TextureHeight(m_CloseButtonImages[0]);
    // In a corner of the screen for a full-screen view, otherwise centred on the view's top-right
    // corner, half of it outside the view.
    if (fullScreen)
        m_CloseButtonRect = bf::CRect(design.x - buttonWidth, 0, buttonWidth, buttonHeight);
    else
        m_CloseButtonRect = bf::CRect(x + width - buttonWidth / 2, y - buttonHeight / 2, buttonWidth, buttonHeight);
    // Each layout drops the hovered or pressed look, so during the animation the button stays
    // normal until the next OnHover.
    m_CloseButtonState = 0;
}

void CMinisceneView::BeginOpen()
{
    // A factor below 1 is what makes Update animate and the click tests refuse.
    m_Factor = 0;
    m_Closing = false;
    PlayZoom();
    const qe::CScene* mainScene = m_Stack ? m_Stack->GetMainView().GetScene() : nullptr;
    // Over a full-screen main scene, neither Render nor DrawFrame draws the button.
    m_NoCloseButton = mainScene && mainScene->HasFlag(qe::SceneFullScreen);
    const CProfileManager* profiles = CProfileManager::GetInstance();
    qe::CImageObject* collection = nullptr;
    // No profile manager counts as not being in that mode, so the image is hidden then too. The
    // scene must already be set, or nothing is hidden.
    if (!(profiles && profiles->IsCeMode()) && GetScene() &&
        GetScene()->TryGetImageObject(qe::RecordName(kCollectionImage), collection))
        collection->SetFlag(qe::ObjectHidden);
}

void CMinisceneView::BeginClose()
{
    // Just under 1, so that the animation runs.
    m_Factor = 0.99f;
    m_Closing = true;
    PlayZoom();
}

void CMinisceneView::FinishClose()
{
    // Factor 0 without m_Closing is also how an opening begins, so the stack has to close the view
    // before its next Update, or it would start growing again.
    m_Factor = 0;
    m_Closing = false;
    if (m_Stack)
        m_Stack->SetPendingClose(GetScene());
}

void CMinisceneView::Update()
{
    if (m_Factor < 1) {
        // A 16 ms frame moves the factor by 0.048, so a full run takes about 333 ms at any frame
        // rate.
        const float step = float(bf::CTimeManager::GetInstance().GetFrameDelta()) * kFactorPerMs;
        if (m_Closing) {
            m_Factor -= step;
            if (m_Factor <= 0) {
                FinishClose();
                // The view is finished, so neither the layout nor the scene is updated any more.
                return;
            }
        } else {
            // Capped at exactly 1, since "fully open" is tested elsewhere as not below 1.
            m_Factor = std::min(m_Factor + step, 1.0f);
        }
        UpdateLayout();
    }
    qe::CSceneView::Update();
}

void CMinisceneView::ResetLayout()
{
    // A view caught closing by a screen change would otherwise stay open,
    // closing, for good: it closes now instead.
    if (m_Closing && GetScene()) {
        FinishClose();
        return;
    }
    m_Factor = 1;
    UpdateLayout();
}

bf::CVector2 CMinisceneView::SceneToScreen(const bf::CVector2& point) const
{
    // The base class works relative to the view's own corner, so the offset is added after it here
    // and removed before it in ScreenToScene. With the view at x = 100, 30 becomes 130 and 130
    // becomes 30 again.
    const bf::CVector2 screen = qe::CSceneView::SceneToScreen(point);
    return bf::CVector2(screen.x + float(m_ViewRect.x), screen.y + float(m_ViewRect.y));
}

bf::CVector2 CMinisceneView::ScreenToScene(const bf::CVector2& point) const
{
    return qe::CSceneView::ScreenToScene(bf::CVector2(point.x - float(m_ViewRect.x), point.y - float(m_ViewRect.y)));
}

void CMinisceneView::DrawCloseButton(bf::CRenderer& renderer)
{
    bf::CTexture* image = m_CloseButtonImages[m_CloseButtonState];
    if (!image)
        return;
    bf::CRect16 part;
    // The part grows with the factor: a 40 pixel wide image gives 20 at 0.5 and all 40 when open.
    part.width = int16_t(float(image->GetWidth()) * m_Factor);
    part.height = int16_t(float(image->GetHeight()) * m_Factor);
    renderer.DrawTexturePartAt(image, float(m_CloseButtonRect.x), float(m_CloseButtonRect.y), part, White(255));
}

void CMinisceneView::Render(bf::CRenderer& renderer)
{
    if (!GetScene())
        return;
    const int alpha = int(m_Factor * 255);
    {
        bf::CRenderStateScope state(renderer);
        bf::CMatrix3 move;
        // Moves the origin to the view's corner first, because the clip rectangle below starts at
        // 0, 0.
        move.MakeTranslation(float(m_ViewRect.x), float(m_ViewRect.y));
        renderer.MultTransform(move);
        renderer.PushClip(bf::CQuad::FromRect(0, 0, float(m_ViewRect.width), float(m_ViewRect.height)));
        renderer.SetColor(White(alpha));
        qe::CSceneView::Render(renderer);
    }
    // Drawn outside the block above because the button's rectangle is in screen coordinates. A
    // framed view gets its button from DrawFrame instead, on top of the frame.
    if (IsFullScreen() && !m_NoCloseButton) {
        bf::CRenderStateScope state(renderer);
        renderer.SetColor(White(alpha));
        DrawCloseButton(renderer);
    }
}

void CMinisceneView::DrawFrame(bf::CRenderer& renderer)
{
    const bool fading = m_Factor < 1;
    if (fading)
        renderer.SetColor(White(int(m_Factor * 255)));
    const bf::CRectF frame(float(m_FrameRect.x), float(m_FrameRect.y), float(m_FrameRect.width),
                           float(m_FrameRect.height));
    renderer.DrawTextureFrame(m_FrameImage, frame, 0, White(255));
    renderer.DrawTextureFrameNinePatch(m_FrameImage, frame, 0, White(255));
    if (!m_NoCloseButton)
        DrawCloseButton(renderer);
    // The colour was set without a state scope, so it is put back by hand; otherwise whatever is
    // drawn next would be faded too.
    if (fading)
        renderer.SetColor(White(255));
}

bool CMinisceneView::HitTestCloseButton(const bf::CPoint& point)
{
    if (!GetScene() || m_Factor < 1)
        return false;
    if (!m_CloseButtonRect.Contains(point.x, point.y))
        return false;
    // Stays pressed until the next hover or layout changes it.
    m_CloseButtonState = 2;
    return true;
}

bool CMinisceneView::HitTestClose(const bf::CPoint& point)
{
    if (!GetScene() || m_Factor < 1)
        return false;
    // Inside the view, or anywhere on a full-screen one, only the button closes. A click outside a
    // framed view closes it, and that includes the frame's border.
    if (IsFullScreen() || m_ViewRect.Contains(point.x, point.y))
        return HitTestCloseButton(point);
    return true;
}

bool CMinisceneView::OnHover(const bf::CPoint& point)
{
    if (!GetScene())
        return false;
    if (m_CloseButtonRect.Contains(point.x, point.y)) {
        m_CloseButtonState = 1;
        return true;
    }
    m_CloseButtonState = 0;
    // A full-screen view has no frame: all of the screen is its scene's.
    if (IsFullScreen())
        return false;
    // Measured against the frame, not the view as in HitTestClose: over the border the move is not
    // taken, although a click there closes the view.
    return !m_FrameRect.Contains(point.x, point.y);
}

} // namespace game
