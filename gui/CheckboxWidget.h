#pragma once
// A box image with a check mark and a caption, toggled by a press. The mark
// can fade in and out over "check_time"; gray variants of box and mark show
// an inactive check box and the third, indeterminate state (entered only
// through SetIndeterminate, left by a press or SetChecked). It tells its
// parent "overed", "lost_over" and "check_changed".
//
// Main thread only.
#include <string>

#include "core/FixedString.h"
#include "core/TimeManager.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"

namespace bf::gui {

class CCheckboxWidget : public CWidget {
public:
    enum CheckState { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    enum TextLocation { TextLeft = 0, TextRight = 1 };

    // No box or check image, no caption.
    CCheckboxWidget();
    CCheckboxWidget(const CSprite& box, const CSprite& check, graphics::CFont* font, const std::u16string& text,
                    const CPooledString& name, int layer, uint32_t eventMask);
    ~CCheckboxWidget() override;

    // The box texture's size widened by the caption's current width; (0, 0)
    // without a box.
    CVector2 GetPreferredSize() const override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Shows the images of the state and activity, then the children.
    void Draw(CRenderer& renderer) override;
    // The mark's fade.
    void OnUpdate() override;
    // "check_changed" to the parent.
    virtual void OnCheckChanged();

    void SetChecked(bool checked, bool fireEvent);
    bool IsChecked() const { return m_CheckState == Checked; }
    int GetCheckState() const { return m_CheckState; }
    void SetIndeterminate();
    void SetText(const std::u16string& text);
    // 0 or 1; other values are ignored.
    void SetTextLocation(int location);
    void SetIndent(float indent);
    void SetCheckTime(float ms) { m_CheckTime = TruncToInt(ms); }
    // Caption and box side by side, the mark centred on the box, the gray
    // images on their twins; the size covers them.
    void UpdateLayout();

    const CImageWidgetPtr& GetBoxImage() const { return m_BoxImage; }
    const CImageWidgetPtr& GetCheckImage() const { return m_CheckImage; }
    const CImageWidgetPtr& GetGrayBoxImage() const { return m_GrayBoxImage; }
    const CImageWidgetPtr& GetGrayCheckImage() const { return m_GrayCheckImage; }
    const CLabelWidgetPtr& GetLabel() const { return m_Label; }

private:
    void AddParts();

    int m_Over = 0;
    int m_CheckState = Unchecked;
    CImageWidgetPtr m_BoxImage;
    CImageWidgetPtr m_CheckImage;
    CImageWidgetPtr m_GrayBoxImage;
    CImageWidgetPtr m_GrayCheckImage;
    CLabelWidgetPtr m_Label;
    int m_TextLocation = TextRight;
    float m_Indent = 0;
    CFixedString<char, 88> m_SoundOnCheck;
    CFixedString<char, 88> m_SoundOnCheckTrue;
    CFixedString<char, 88> m_SoundOnCheckFalse;
    CTimerPtr m_FadeTimer;
    int m_CheckTime = 0;
};

using CCheckboxWidgetPtr = boost::intrusive_ptr<CCheckboxWidget>;

} // namespace bf::gui
