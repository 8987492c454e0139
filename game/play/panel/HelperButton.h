#pragma once
// The helper button: a companion's portrait (kind 1, 2 or 3; 0 shows no
// helper) whose click puts the companion's scene object at the cursor. The
// object is "pacan" in the level's first scene ("Back_1" for the levels
// that open with a film). The kind is saved with the panel. Main thread
// only.
#include <string>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace qe {
class CQuest;
class CStateReader;
class CStateWriter;
}

namespace game {

class CActiveObject;
class CHint;

class CHelperButton {
public:
    static constexpr int kStateSize = 4;
    static constexpr int kMaxKind = 3;

    CHelperButton();
    void Init(CActiveObject* activeObject, CHint* hint);
    void SetQuest(const qe::CQuest* quest) { m_Quest = quest; }

    // A kind outside 0..3 is refused and logged: false.
    bool SetKind(int kind);
    int GetKind() const { return m_Kind; }
    // Empty without a quest or a start scene.
    std::string GetHelperPath() const;
    bf::CPoint GetCenter() const;
    const bf::CRect& GetRect() const { return m_Rect; }
    bool IsHovered() const { return m_Hover; }

    void Update() {}
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover() { m_Hover = false; }
    void UpdateLayout();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // A saved kind outside 0..3 fails the load.
    bool LoadState(qe::CStateReader& reader);

private:
    bool m_Hover = false;
    int m_Kind = 0;
    bf::CRect m_Rect;
    bf::CTexture* m_Normal = nullptr;
    bf::CTexture* m_HoverTexture = nullptr;
    CActiveObject* m_ActiveObject = nullptr;
    CHint* m_Hint = nullptr;
    const qe::CQuest* m_Quest = nullptr;
};

} // namespace game
