#pragma once
// A drop-down chooser: a face showing the chosen text, a button at its
// right edge, and a list that drops down below the face when the face or
// the button is pressed and closes when a line is chosen or the player
// presses anywhere else (the combo box sees every press: its event mask).
// Closed, it is as high as its button; open, as high as button and list.
// It tells its parent "list_showed" and "line_selected"; its children's
// messages reach the parent first, unchanged.
//
// Face, button and back image are made by LoadFromSettings; before that
// the operations that need them do nothing.
//
// Main thread only.
#include <string>

#include "core/FixedString.h"
#include "gui/ButtonWidget.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/ListWidget.h"

namespace bf::gui {

class CComboBoxWidget : public CWidget {
public:
    CComboBoxWidget();
    CComboBoxWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CComboBoxWidget() override;

    // The height is the button's, plus the list's while open.
    void SetSize(float width, float height) override;
    // The widest of list, back texture and label, plus the button; the
    // button's height.
    CVector2 GetPreferredSize() const override;
    // Passed on; the list's "line_selected" and the button's "pressed" act.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // "line_selected" to the parent.
    virtual void OnLineSelected();

    void AddString(const std::u16string& text) { m_List->AddString(text); }
    int GetCount() const { return m_List->GetCount(); }
    std::u16string GetString(int index) const { return m_List->GetString(index); }
    int FindString(const std::u16string& text) const { return m_List->FindString(text); }
    void SetString(int index, const std::u16string& text) { m_List->SetString(index, text); }
    void RemoveAt(int index) { m_List->RemoveAt(index); }
    int GetSelectedIndex() const { return m_List->GetSelectedIndex(); }
    // Empties the list and the face ("line_selected").
    void Clear();
    // The face shows the text; "line_selected".
    void SetText(const std::u16string& text);
    std::u16string GetText() const { return m_Label ? m_Label->GetText() : std::u16string(); }
    // Without notify the list closes and the face follows silently.
    void SetSelectedIndex(int index, bool notify);
    void ShowList(bool open);
    bool IsListOpen() const { return !(m_List->GetFlags() & (kWidgetHidden | kWidgetInactive)); }

    const CListWidgetPtr& GetList() const { return m_List; }
    const CButtonWidgetPtr& GetButton() const { return m_Button; }
    const CLabelWidgetPtr& GetLabel() const { return m_Label; }

private:
    float ButtonHeight() const { return m_Button ? m_Button->GetSize().y : 0; }
    std::u16string SelectedText() const { return m_List->GetString(m_List->GetSelectedIndex()); }
    static bool Inside(const CWidgetPtr& widget, const CPoint& point);

    CLabelWidgetPtr m_Label;
    CButtonWidgetPtr m_Button;
    CImageWidgetPtr m_BackImage;
    CListWidgetPtr m_List;
    CFixedString<char, 88> m_OpenSound;
    CFixedString<char, 88> m_SelectSound;
};

using CComboBoxWidgetPtr = boost::intrusive_ptr<CComboBoxWidget>;

} // namespace bf::gui
