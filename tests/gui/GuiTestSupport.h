#pragma once
// Shared pieces of the GUI suites: widgets and windows that record what
// reaches them and can run a hook from inside any event.
#include <functional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "gui/BaseWindow.h"
#include "gui/CursorManager.h"
#include "gui/Widget.h"

namespace bf::test {

inline CPooledString Name(const char* text) { return CPooledString(CFixedString<char, 88>(text)); }

using Log = std::vector<std::string>;

inline std::string PointText(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A widget that logs "<name> <event> <point> <pass>" for pointer events,
// "<name> <event> <code> <pass>" for keys, "<name> update" and
// "<name> draw", answers `answer` (or its children's answer), and runs
// `hook` once inside the next event.
class CProbe : public gui::CWidget {
public:
    CProbe(const char* name, Log* log, int layer = 0, uint32_t mask = 0)
        : gui::CWidget(Name(name), layer, mask), m_Log(log) {}

    bool answer = false;
    std::function<void()> hook;
    std::function<void(const CPoint&)> onDown;
    int lastButton = -1;
    int lastModifiers = -1;

    bool OnMouseDown(const CPoint& p, int button, int modifiers, bool broadcast) override {
        Record("down", PointText(p), broadcast);
        lastButton = button;
        lastModifiers = modifiers;
        RunHook();
        if (onDown) onDown(p);
        const bool children = gui::CWidget::OnMouseDown(p, button, modifiers, broadcast);
        return answer || children;
    }
    bool OnMouseMove(const CPoint& p, int modifiers, bool broadcast) override {
        Record("move", PointText(p), broadcast);
        RunHook();
        const bool children = gui::CWidget::OnMouseMove(p, modifiers, broadcast);
        return answer || children;
    }
    bool OnDoubleClick(const CPoint& p, int modifiers, bool broadcast) override {
        Record("double", PointText(p), broadcast);
        lastModifiers = modifiers;
        const bool children = gui::CWidget::OnDoubleClick(p, modifiers, broadcast);
        return answer || children;
    }
    bool OnMouseWheel(const CPoint& p, int notches, int modifiers, bool broadcast) override {
        Record("wheel", std::to_string(notches) + " " + PointText(p), broadcast);
        lastModifiers = modifiers;
        const bool children = gui::CWidget::OnMouseWheel(p, notches, modifiers, broadcast);
        return answer || children;
    }
    bool OnMouseUp(const CPoint& p, int button, int modifiers, bool broadcast) override {
        Record("up", PointText(p), broadcast);
        lastButton = button;
        lastModifiers = modifiers;
        RunHook();
        const bool children = gui::CWidget::OnMouseUp(p, button, modifiers, broadcast);
        return answer || children;
    }
    bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast) override {
        Record("key", std::to_string(key), broadcast);
        lastModifiers = modifiers;
        RunHook();
        gui::CWidget::OnKeyDown(key, modifiers, keyData, broadcast);
        return answer;
    }
    bool OnKeyUp(int key, int modifiers, int keyData, bool broadcast) override {
        Record("keyup", std::to_string(key), broadcast);
        gui::CWidget::OnKeyUp(key, modifiers, keyData, broadcast);
        return answer;
    }
    bool OnChar(char16_t character, int modifiers, int keyData, bool broadcast) override {
        Record("char", std::to_string(static_cast<int>(character)), broadcast);
        gui::CWidget::OnChar(character, modifiers, keyData, broadcast);
        return answer;
    }
    void OnUpdate() override {
        if (m_Log) m_Log->push_back(std::string(GetName().GetText()) + " update");
        RunHook();
    }
    void Draw(CRenderer& renderer) override {
        if (m_Log) m_Log->push_back(std::string(GetName().GetText()) + " draw");
        gui::CWidget::Draw(renderer);
    }
    void SetFocused(bool focused) override {
        if (m_Log) m_Log->push_back(std::string(GetName().GetText()) + (focused ? " focus" : " blur"));
        gui::CWidget::SetFocused(focused);
    }

private:
    void Record(const char* event, const std::string& what, bool broadcast) {
        if (m_Log)
            m_Log->push_back(std::string(GetName().GetText()) + " " + event + " " + what +
                             (broadcast ? " broadcast" : " hit"));
    }
    void RunHook() {
        if (!hook) return;
        std::function<void()> run = std::move(hook);
        hook = nullptr;
        run();
    }
    Log* m_Log;
};

// A window that logs its show, close and message hooks; `closeAnswer` is
// what OnClose says, and `onMessage` runs for every message.
class CProbeWindow : public gui::CBaseWindow {
public:
    CProbeWindow(const char* name, Log* log) : gui::CBaseWindow(Name(name)), m_Log(log) {}

    bool closeAnswer = true;
    std::function<void(const char*, gui::CBaseWidget*)> onMessage;
    std::function<void()> onUpdate;

    void OnShow() override { Write("show"); }
    bool OnClose() override {
        Write("close");
        return closeAnswer;
    }
    void OnMessage(const char* message, gui::CBaseWidget* sender) override {
        Write(std::string("message ") + message + " from " + sender->GetName().GetText());
        if (onMessage) onMessage(message, sender);
    }
    void OnUpdate() override {
        Write("update");
        if (onUpdate) onUpdate();
        gui::CBaseWindow::OnUpdate();
    }
    void Draw(CRenderer& renderer) override {
        Write("draw");
        gui::CBaseWindow::Draw(renderer);
    }

private:
    void Write(const std::string& what) {
        if (m_Log) m_Log->push_back(std::string(GetName().GetText()) + " " + what);
    }
    Log* m_Log;
};

inline boost::intrusive_ptr<CProbe> MakeProbe(const char* name, Log* log, int layer = 0, uint32_t mask = 0) {
    return boost::intrusive_ptr<CProbe>(new CProbe(name, log, layer, mask));
}

inline boost::intrusive_ptr<CProbeWindow> MakeWindow(const char* name, Log* log) {
    return boost::intrusive_ptr<CProbeWindow>(new CProbeWindow(name, log));
}

// A settings element parsed from XML text: the document element.
struct CElement {
    core::CSettings settings;
    explicit CElement(const std::string& xml) { settings.ParseXmlString("<?xml version=\"1.0\"?>" + xml); }
    const core::CSettingsGroup& Get() const { return settings.GetFirstChild(); }
};

// A cursor table entry: an id with the names of its image and icon.
inline CCursorDescriptor CursorEntry(int id, const char* image, const char* icon) {
    CCursorDescriptor descriptor;
    descriptor.id = id;
    descriptor.imageName = image;
    descriptor.iconName = icon;
    return descriptor;
}

} // namespace bf::test
