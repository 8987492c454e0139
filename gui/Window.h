#pragma once
// The window the game's dialogs and screens are made of: built from an
// element of the "GUI" settings and a window template of "GUITemplates".
// The template gives the look (a nine-patch background, open and close
// sounds, show and hide effects, insets, a tile step that keeps the
// background's stretched middle at whole tiles, and the tool tip's label and
// background); the element gives placement, layout and child widgets. A
// moveable window follows the pointer from an unhandled press, kept inside
// the design area, and it draws the tool tips its widgets ask for on top of
// everything else.
//
// Main thread only.
#include <functional>
#include <map>
#include <string>

#include "core/FixedString.h"
#include "graphics/Sprite.h"
#include "gui/BaseWindow.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"

namespace bf::gui {

// Effects by name: what a window's "show_effect" and "hide_effect" attach.
class CWidgetEffectRegistry {
public:
    using Creator = std::function<CWidgetEffectPtr()>;

    static CWidgetEffectRegistry& GetInstance();

    // False (keeping the first creator) when the name is registered.
    bool Register(const std::u16string& name, Creator creator);
    // A new effect of that name, or null for a name nobody registered.
    CWidgetEffectPtr Create(const std::u16string& name) const;

private:
    std::map<std::u16string, Creator> m_Creators;
};

class CWindow : public CBaseWindow {
public:
    CWindow();
    // The window takes the sprite's size at once and shows a copy of it as a
    // nine-patch background.
    CWindow(const CSprite& background, const CPooledString& name);
    ~CWindow() override;

    // The base operation; with a tile step and a background, the inner size
    // (less a third of the background image on each side) is rounded up to
    // whole steps.
    void SetSize(float width, float height) override;
    // The background image's size, (0, 0) without background.
    CVector2 GetPreferredSize() const override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Children and modal child, then a shown tool tip over all of them.
    void Draw(CRenderer& renderer) override;
    void OnUpdate() override;
    void OnShow() override;
    // Plays the close sound; always agrees.
    bool OnClose() override;

    // The label sized to the text, its top centre at the point, kept inside
    // the window with its background.
    void ShowToolTip(const CPoint& point, const std::u16string& text);
    void HideToolTip();

    void SetMoveable(bool moveable) { m_Moveable = moveable; }
    bool IsMoveable() const { return m_Moveable; }
    bool IsDragging() const { return m_Dragging; }
    const CImageWidgetPtr& GetBackground() const { return m_Background; }
    const CLabelWidgetPtr& GetToolTipLabel() const { return m_ToolTipLabel; }
    const CImageWidgetPtr& GetToolTipBackground() const { return m_ToolTipBackground; }
    const CPoint& GetTileStep() const { return m_TileStep; }
    const std::u16string& GetShowEffect() const { return m_ShowEffect; }
    const std::u16string& GetHideEffect() const { return m_HideEffect; }

    // The first "window" element with that id in the application's "GUI"
    // settings and their descendants; null when there is none.
    static const core::CSettingsGroup* FindElement(const char* windowId);
    // The application's "GUITemplates" group (the shared empty group
    // without an application).
    static const core::CSettingsGroup& GetTemplates();

private:
    // Makes the image the background: sized to the window, anchored on all
    // sides, nine-patch and whole pixels, added as a child.
    void AttachBackground(const CImageWidgetPtr& background);
    void LoadToolTip(const core::CSettingsGroup& look, const core::CSettingsGroup& templates);
    // Attaches the named effect when the registry knows it; true then.
    bool AttachEffect(const std::u16string& name);

    CImageWidgetPtr m_Background;
    CImageWidgetPtr m_ToolTipBackground;
    CInsets m_ToolTipInsets;
    CLabelWidgetPtr m_ToolTipLabel;
    bool m_Moveable = true;
    bool m_Dragging = false;
    CVector2 m_DragStart;
    std::u16string m_ShowEffect;
    std::u16string m_HideEffect;
    CFixedString<char, 88> m_OpenSound;
    CFixedString<char, 88> m_CloseSound;
    CPoint m_TileStep;
};

using CWindowPtr = boost::intrusive_ptr<CWindow>;

} // namespace bf::gui
