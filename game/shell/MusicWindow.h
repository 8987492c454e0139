#pragma once
// The soundtrack player of the extras area: eight tracks, one row each,
// with a play button that turns into a pause button while its track plays,
// the title, a line under the row (green for the playing track) and, in the
// collector's edition, a download button that saves the track's music file
// into the user's documents folder. Starting a first track fades out every
// sound; pausing it or leaving by the close or back button brings the menu
// music back. Presses act in the broadcast pass. Main thread only.
#include <string>

#include "core/FixedString.h"
#include "game/ui/ExtrasParts.h"
#include "gui/Window.h"

namespace bf::graphics {
class CFont;
}

namespace game {

struct CMusicTrack {
    enum EHover { kNothing = 0, kPlayButton = 2, kDownloadButton = 3 };

    int m_HoverPart = kNothing;
    bf::CFixedString<char, 88> m_SoundType;
    std::u16string m_Title;
    std::u16string m_FilePath;
    bf::CPoint m_TextPos;
    bf::CPoint m_LinePos;
    bf::CRect m_PlayRect;
    bf::CRect m_DownloadRect;
    bf::CRect m_RowRect;
};

class CMusicWindow : public bf::gui::CWindow {
public:
    static constexpr int kTrackCount = 8;
    static constexpr int kSavedTextId = 1086;

    CMusicWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;
    virtual void DrawTrack(bf::CRenderer& renderer, int row);

    // The extras layout rule.
    void UpdateLayout();
    // Stops the window's music (the menu music comes back) and returns to
    // the hub.
    void Close();
    void TogglePlay(int row);
    // Saves the row's music file as "<text 27> - <title><its extension>";
    // the bubble says so only when the copy succeeded. True then.
    bool DownloadTrack(int row);

    int GetPlaying() const { return m_Playing; }
    bool IsDownloadEnabled() const { return m_DownloadEnabled; }
    const CMusicTrack& GetTrack(int row) const { return m_Tracks[row]; }
    const CExtrasButton& GetCloseButton() const { return m_Close; }
    bf::gui::CBaseWidget* GetBackButton() const { return m_BackButton; }

private:
    CExtrasButton m_Close;
    int m_Playing = -1;
    CMusicTrack m_Tracks[kTrackCount];
    bf::CTexture* m_LineBlue = nullptr;
    bf::CTexture* m_LineGreen = nullptr;
    bf::CTexture* m_PlayDef = nullptr;
    bf::CTexture* m_PlaySel = nullptr;
    bf::CTexture* m_Pause = nullptr;
    bf::CTexture* m_DownloadDef = nullptr;
    bf::CTexture* m_DownloadSel = nullptr;
    bf::graphics::CFont* m_Font = nullptr;
    bool m_DownloadEnabled = true;
    bf::gui::CBaseWidget* m_BackButton = nullptr;
};

} // namespace game
