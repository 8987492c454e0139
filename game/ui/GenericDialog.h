#pragma once
// The game's message box: a template window with a message label and a row
// of OK, OK/Cancel or Yes/No buttons. A press calls the creator back (OK
// and Yes the positive callback, Cancel and No the negative one) and then
// closes the dialog. A callback may close or replace the window that owns
// the dialog: the dialog holds itself alive until its handling ends. The
// caller opens it as a modal child window. Main thread only.
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "gui/ButtonWidget.h"
#include "gui/LabelWidget.h"
#include "gui/Window.h"

namespace game {

class CGenericDialog;
using CGenericDialogPtr = boost::intrusive_ptr<CGenericDialog>;

class CGenericDialog : public bf::gui::CWindow {
public:
    enum EMode { kOk = 0, kOkCancel = 1, kYesNo = 2 };
    using Callback = std::function<void(CGenericDialog& dialog, void* userData)>;

    // From the template "generic_dialog_without_title" / "..._with_title".
    static CGenericDialogPtr Create(int mode);
    static CGenericDialogPtr CreateWithTitle(int mode);

    // The message label shows the string table's text of the id.
    CGenericDialog& SetMessage(int textId);
    // Accepted; the title label shows what its template gives.
    CGenericDialog& SetTitle(int textId);
    CGenericDialog& SetOkCallback(Callback callback);
    CGenericDialog& SetYesCallback(Callback callback);
    CGenericDialog& SetCancelCallback(Callback callback);
    CGenericDialog& SetNoCallback(Callback callback);
    CGenericDialog& SetUserData(void* userData);

    // A press of any button runs its callback (OK and Yes, Cancel and No)
    // and closes the dialog.
    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    // Lays the tree out, places the buttons in a row 100 above the bottom
    // and centres the dialog on the design area.
    void OnShow() override;

    int GetMode() const { return m_Mode; }
    bf::gui::CLabelWidget* GetMessageLabel() const { return m_MessageLabel; }

private:
    CGenericDialog(int mode, const char* templateId);

    int m_Mode;
    Callback m_Positive;
    Callback m_Negative;
    bf::gui::CWidget* m_Buttons[4] = {}; // ok, cancel, yes, no
    bf::gui::CLabelWidget* m_MessageLabel = nullptr;
    void* m_UserData = nullptr;
};

// Opens the oldest of CFileNotices' notices as an OK dialog of owner when
// owner has no child window; true when one opened.
bool ShowNextFileNotice(bf::gui::CBaseWindow& owner);

} // namespace game
