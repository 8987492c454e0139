/*
 * Holds one scene object at the cursor and draws its picture there. Take checks the picture, drops
 * what was held and then stores either a clip or a texture; Update advances the clip, and Draw
 * converts the cursor to design coordinates and draws whichever of the two is set. The pointers
 * are borrowed, so the objects must outlive the hold or be let go first.
 */
#include "game/play/panel/ActiveObject.h"

#include <algorithm>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/SystemIntegration.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"

namespace game {

bool CActiveObject::Take(qe::CSceneObject* item, qe::CSceneObject* picture, bool hideSource)
{
    if (picture && picture->GetKind() == qe::KindGroup) {
        qe::CSceneObject* inventoryLook = static_cast<qe::CGroupObject*>(picture)->FindChild(qe::RecordName("__inv"));
        if (!inventoryLook) {
            bf::ShowMessageFormat("Error", "Group '%s' doesn't contain __inv child.", picture->GetName().Chars());
            return false;
        }
        picture = inventoryLook;
    }
    const int kind = picture ? picture->GetKind() : -1;
    if (!item || (kind != qe::KindImage && kind != qe::KindClip)) {
        bf::CLog::GetInstance().Print("game", 2, "The item %s has no picture to hold at the cursor",
                                      item ? item->GetPath().Chars() : "(none)");
        return false;
    }
    // Has to come before the item is hidden: when the held item is taken again, releasing it
    // afterwards would clear the hidden flag just set. Forget also empties both the clip and the
    // texture, so only one is set below. Since a release resets the source cell, SetSourceCell
    // belongs after Take.
    Release();
    if (hideSource)
        item->SetFlag(qe::ObjectHidden);
    m_HidSource = hideSource;
    m_Item = item;
    m_Picture = picture;
    if (kind == qe::KindImage)
        m_Texture = static_cast<qe::CImageObject*>(picture)->GetTexture();
    else
        m_Clip = &static_cast<qe::CClipObject*>(picture)->GetClip();
    return true;
}

void CActiveObject::Release()
{
    if (!m_Item)
        return;
    if (m_HidSource)
        m_Item->ClearFlag(qe::ObjectHidden);
    m_SourceCell = -1;
    Forget();
}

bool CActiveObject::ReleaseIfSamePath(const qe::CSceneObject* object)
{
    // Compares paths, not pointers, so another object instance with the same path also ends the
    // hold.
    if (!m_Item || !object || !(m_Item->GetPath() == object->GetPath()))
        return false;
    Forget();
    return true;
}

void CActiveObject::Forget()
{
    m_HidSource = false;
    m_Item = m_Picture = nullptr;
    m_Clip = nullptr;
    m_Texture = nullptr;
}

qe::RecordName CActiveObject::GetItemPath() const
{
    return m_Item ? m_Item->GetPath() : qe::RecordName();
}

void CActiveObject::Update()
{
    if (m_Clip)
        m_Clip->Update();
}

bf::CPoint CActiveObject::ClientToDesign(const bf::CPoint& cursor, const bf::CRenderer& renderer)
{
    const bf::CRectF view = renderer.GetViewportRect();
    // Clamping first keeps the result inside the design area. With a view starting at x 100, 1200
    // wide, and a scale of 1.5, a cursor at 700 gives 400, while one at 50 is clamped to 100 and
    // gives 0.
    const float x = std::clamp(static_cast<float>(cursor.x), view.x, view.x + view.width);
    const float y = std::clamp(static_cast<float>(cursor.y), view.y, view.y + view.height);
    const bf::CVector2& k = *renderer.GetAspectK();
    return bf::CPoint(static_cast<int>((x - view.x) / k.x), static_cast<int>((y - view.y) / k.y));
}

void CActiveObject::Draw(bf::CRenderer& renderer)
{
    if (!m_Item)
        return;
    // The cursor is read anew every frame, so the item follows it between
    // mouse messages too.
    bf::CPoint cursor;
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (bf::core::CSystemIntegration* system = app ? app->GetSystemIntegration() : nullptr) {
        system->GetCursorPos(cursor);
        system->ScreenToClient(cursor);
    }
    const bf::CPoint point = ClientToDesign(cursor, renderer);
    if (m_Clip) {
        const bf::CVector2 position = m_Clip->GetPosition();
        bf::CMatrix3 toOrigin, scale, toPoint;
        toOrigin.MakeTranslation(-position.x, -position.y);
        scale.MakeScale(m_Scale, m_Scale);
        toPoint.MakeTranslation(static_cast<float>(point.x), static_cast<float>(point.y));
        renderer.PushTransform();
        // The order matters: moving the clip's position to the origin first makes the scale act
        // around that position, and the last step carries it to the cursor. A clip at (30, 40)
        // thus lands on the cursor point at any scale.
        renderer.MultTransform(toOrigin.Multiply(scale).Multiply(toPoint));
        m_Clip->Draw(renderer);
        renderer.PopTransform();
    } else if (m_Texture) {
        const bf::CPoint size = TextureSize(m_Texture);
        // Half the size is subtracted to centre the texture on the cursor; m_Scale is not applied
        // here.
        renderer.DrawTextureFrameAt(m_Texture, static_cast<float>(point.x - size.x / 2),
                                    static_cast<float>(point.y - size.y / 2), -1, PanelWhite(255));
    }
}

} // namespace game
