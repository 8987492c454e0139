#pragma once
// The promotional links window: the links picture at (20, 20) under the
// window's own widgets from the template "more_games_dialog", with a close
// button. A press on one of the picture's areas tells the opener
// "more_games_dialog_open_link" (the opener then opens the chosen link);
// the close button tells it "more_games_dialog_destroyed". Main thread
// only.
#include "game/shell/MoreGamesLinkTable.h"
#include "gui/Window.h"

namespace bf {
class CTexture;
}

namespace game {

class CMoreGamesDialog : public bf::gui::CWindow {
public:
    static constexpr float kPictureOffset = 20.0f;

    CMoreGamesDialog(MoreGamesLinkTable& table, bf::CTexture* picture);

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;

    bf::gui::CBaseWidget* GetCloseButton() const { return m_Close; }

private:
    MoreGamesLinkTable& m_Table;
    bf::CTexture* m_Picture;
    bf::gui::CBaseWidget* m_Close = nullptr;
};

} // namespace game
