#pragma once
// The name of the strip item under the mouse, written 40 pixels right of and
// 10 below the pointer in "Font_predmet". The inventory and the
// hidden-object item panel each own one and tell it which object is hovered;
// the game panel moves the label of the active strip with the mouse and
// draws it. The name is the string the object's hint text names. Main thread
// only.
#include <string>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
namespace graphics {
class CFont;
}
}

namespace qe {
class CSceneObject;
}

namespace game {

class CItemLabel {
public:
    // Looks the font up and makes it opaque white for all its users.
    CItemLabel();

    // False when the object is the one shown already; otherwise shows it.
    bool SetObject(const qe::CSceneObject* object);
    // False when nothing is shown.
    bool Clear();
    void OnMouseMove(const bf::CPoint& point);
    void Draw(bf::CRenderer& renderer);

    const qe::CSceneObject* GetObject() const { return m_Object; }
    const std::u16string& GetText() const { return m_Text; }
    const bf::CVector2& GetAnchor() const { return m_Anchor; }

private:
    const qe::CSceneObject* m_Object = nullptr;
    std::u16string m_Text;
    bf::CVector2 m_MousePoint;
    bf::CVector2 m_Anchor;
    bf::graphics::CFont* m_Font = nullptr;
    float m_Scale = 1.0f;
};

} // namespace game
