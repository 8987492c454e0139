#pragma once
// The promotional links of a menu: a button title, a dialog title, a
// picture and up to 20 clickable areas of it, each with a web address, read
// from "drevin.xml" in the program's folder. The file is plain text, not
// parsed as XML: its tags are found by text search. A set-up that fails in
// any way (no file, an empty tag, a picture that cannot be read or is
// smaller than 3 x 3, no usable link) leaves the menu's button hidden. The
// owner window holds the button "more_games_button" and hears the dialog's
// "more_games_dialog_destroyed" and "more_games_dialog_open_link". Only
// http and https addresses are opened. Main thread only.
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "game/shell/MoreGamesLinkTable.h"

namespace bf {
class CTexture;
namespace gui {
class CBaseWindow;
}
} // namespace bf

namespace game {

class CMoreGamesDialog;

class CMoreGamesLinks {
public:
    static constexpr const char* kConfigFile = "drevin.xml";
    // What is read of the file; the rest is left out.
    static constexpr size_t kMaxConfigChars = 8191;

    CMoreGamesLinks();
    // Drops the picture and the surfaces nothing uses any more.
    ~CMoreGamesLinks();
    CMoreGamesLinks(const CMoreGamesLinks&) = delete;
    CMoreGamesLinks& operator=(const CMoreGamesLinks&) = delete;

    // Finds the window's direct child "more_games_button" (false without
    // one) and reads the configuration: the button shows when it succeeds
    // and hides when it fails.
    bool AttachButton(bf::gui::CBaseWindow& window);
    bool IsEnabled() const { return m_Enabled; }
    // The links dialog as the owner window's modal child, laid out and
    // centred on the design area; null before a set-up.
    boost::intrusive_ptr<CMoreGamesDialog> OpenDialog();
    // Opens the address of the area last hit, when there is one.
    void OpenSelectedLink();

    // Reads the configuration from the text (tests hand it over directly).
    bool LoadConfigText(const std::u16string& text);

    const std::u16string& GetButtonTitle() const { return m_ButtonTitle; }
    const std::u16string& GetDialogTitle() const { return m_DialogTitle; }
    const std::u16string& GetImagePath() const { return m_ImagePath; }
    const std::u16string& GetChosenLink() const { return m_ChosenLink; }
    bf::CTexture* GetPicture() const { return m_Picture.get(); }
    MoreGamesLinkTable& GetTable() { return m_Table; }

private:
    bool LoadConfig();
    bool LoadImage();
    // The text between "<tag>" and the first "</tag>" after it; empty when
    // either is missing.
    static std::u16string ReadTag(const std::u16string& text, const char* tag);
    // The first "<URL" element of the text with its four whole-number
    // attributes and a non-empty address. The text is moved past the
    // element (or emptied when there is none); false when this element is
    // not a usable link.
    static bool ReadLinkArea(std::u16string& text, bf::CRectF& area, std::u16string& address, bool& found);

    bf::gui::CBaseWindow* m_Owner = nullptr;
    std::u16string m_ButtonTitle;
    std::u16string m_ImagePath;
    std::u16string m_DialogTitle;
    std::u16string m_Reserved;
    bool m_Enabled = false;
    std::u16string m_ChosenLink;
    std::shared_ptr<bf::CTexture> m_Picture;
    MoreGamesLinkTable m_Table;
};

} // namespace game
