#pragma once
// Asks for a profile's name: an edit field of at most 12 characters with
// OK and Cancel. In new mode the profile is made at once with a default
// name and Cancel deletes it again; Cancel is disabled while no other
// profile exists, so the first profile cannot be refused. OK takes a
// non-empty name that no other profile has in any letter case, makes a new
// profile current and tells the opener: "current_profile_changed" to the
// main menu, "profiles_modified" to anyone else. Nothing is written to disk
// here. Main thread only.
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "game/profile/Profile.h"
#include "gui/ButtonWidget.h"
#include "gui/EditWidget.h"
#include "gui/Window.h"

namespace game {

class CEditProfileWindow;
using CEditProfileWindowPtr = boost::intrusive_ptr<CEditProfileWindow>;

class CEditProfileWindow : public bf::gui::CWindow {
public:
    enum EMode { kNewProfile = 0, kRename = 1 };
    static constexpr int kMaxNameChars = 12;
    static constexpr int kDefaultNameTextId = 11;
    static constexpr int kNameTakenTitleId = 14;
    static constexpr int kNameTakenTextId = 15;

    static CEditProfileWindowPtr CreateNew();
    static CEditProfileWindowPtr CreateRename(CProfile* profile);

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    // Spaces never reach the field.
    bool OnChar(char16_t character, int modifiers, int keyData, bool broadcast) override;
    // Centres the window on the design area.
    void OnShow() override;

    // The name as stored: at most the name's capacity, every '$' made 'S'
    // (a '$' would start a text reference wherever the name is shown).
    static CProfile::Name SanitizeName(const std::u16string& text);
    // Names equal when their letters are, whatever their case.
    static bool SameName(const CProfile::Name& a, const CProfile::Name& b);

    int GetMode() const { return m_Mode; }
    CProfile* GetProfile() const { return m_Profile; }
    bf::gui::CEditWidget* GetEdit() const { return m_Edit; }
    bf::gui::CButtonWidget* GetOkButton() const { return m_Ok; }
    bf::gui::CButtonWidget* GetCancelButton() const { return m_Cancel; }

private:
    CEditProfileWindow(int mode, CProfile* profile);
    void Confirm();
    void Refuse();

    int m_Mode;
    bf::gui::CEditWidget* m_Edit = nullptr;
    bf::gui::CButtonWidget* m_Ok = nullptr;
    bf::gui::CButtonWidget* m_Cancel = nullptr;
    CProfile* m_Profile = nullptr;
};

} // namespace game
