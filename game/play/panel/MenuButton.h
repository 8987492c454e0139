#pragma once
// The panel's message buttons. The menu button (always shown) tells the
// play window "menu_button"; in the collector's edition only, the
// collection button tells it "open_col_wnd" and the guide button, which
// rides on the inventory strip, "open_guide_window". Main thread only.
#include "game/play/panel/PanelTextureButton.h"

namespace game {

class CSceneStack;

// A picture button that sends one message to the play window when pressed.
class CMessageButton : public CPanelTextureButton {
public:
    CMessageButton(const char* normal, const char* hover, const bf::CRect& rect, const char* message,
                   bool clearHoverOnPress);
    void Init(CSceneStack* sceneStack) { m_SceneStack = sceneStack; }

protected:
    void Press() override;

private:
    const char* m_Message;
    bool m_ClearHover;
    CSceneStack* m_SceneStack = nullptr;
};

class CMenuButton : public CMessageButton {
public:
    CMenuButton();
    void UpdateLayout() override;
};

class CCollectionButton : public CMessageButton {
public:
    CCollectionButton();
    void UpdateLayout() override;
};

class CGuideButton : public CMessageButton {
public:
    CGuideButton();
};

} // namespace game
