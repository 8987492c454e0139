#pragma once
// Shared pieces of the GUI suites: widgets and windows that record what
// reaches them and can run a hook from inside any event; the font "grid";
// declared textures on the null device with pixels the test paints; the
// audio manager on the null output with the sound types the widgets play,
// and the list of what it started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/Declarations.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "gui/BaseWindow.h"
#include "gui/CursorManager.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "sound/AudioManager.h"
#include "sound/SoundDeclarations.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/sound/AudioTestSupport.h"
#include "tests/support/TestSupport.h"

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

// A widget made by the factory for the element's name and loaded from it;
// null (with a failure) when the kind is not registered or is another class.
template <class Widget>
boost::intrusive_ptr<Widget> LoadWidget(const std::string& element, const core::CSettingsGroup& templates) {
    CElement parsed(element);
    const gui::CWidgetPtr made = CWidgetFactory::GetInstance().Create(parsed.Get().GetName().Get());
    boost::intrusive_ptr<Widget> widget(dynamic_cast<Widget*>(made.get()));
    EXPECT_TRUE(widget) << parsed.Get().GetName().GetText() << " is not registered as this class";
    if (widget) widget->LoadFromSettings(parsed.Get(), templates);
    return widget;
}

// The widget messages a probe window heard ("message <text> from <sender>"),
// taken out of its log.
inline Log TakeMessages(Log& log) {
    Log messages;
    for (const std::string& line : log)
        if (line.find(" message ") != std::string::npos) messages.push_back(line.substr(line.find("message ")));
    log.clear();
    return messages;
}

// A press and a release at one point, each in both passes, as the GUI
// manager sends a click.
inline void ClickBothPasses(gui::CBaseWindow& window, int x, int y) {
    window.OnMouseDown(CPoint(x, y), 0, 0, false);
    window.OnMouseDown(CPoint(x, y), 0, 0, true);
    window.OnMouseUp(CPoint(x, y), 0, 0, false);
    window.OnMouseUp(CPoint(x, y), 0, 0, true);
}

// A cursor table entry: an id with the names of its image and icon.
inline CCursorDescriptor CursorEntry(int id, const char* image, const char* icon) {
    CCursorDescriptor descriptor;
    descriptor.id = id;
    descriptor.imageName = image;
    descriptor.iconName = icon;
    return descriptor;
}

// ---- the font "grid" ----------------------------------------------------------

// Every letter a to z and the space advance 10 pixels; a line is 20 high
// with a gap of 4; no padding. Loads (or loads again, replacing) the font
// `id` over the glyph texture the lookup gives for the image "glyphs"; a
// null lookup takes the texture manager's image of that name, which a
// fixture that draws text through the texture manager declares.
inline graphics::CFont* LoadGridFont(const char* id, core::CFontManager::TextureLookup lookup) {
    std::string description =
        "<?xml version=\"1.0\"?><Font Padding=\"0 0 0 0\" Space=\"10\" PixHeight=\"20\" Baseline=\"6\" "
        "LineGap=\"4\" Version=\"2\"><Chars>";
    for (char c = 'a'; c <= 'z'; ++c) {
        const int x = (c - 'a') * 8;
        description += "<Char Rect=\"" + std::to_string(x) + " 0 " + std::to_string(x + 8) +
                       " 16\" Width=\"10\" Code=\"" + std::string(1, c) + "\" TopOffset=\"2\"/>";
    }
    description += "</Chars></Font>";
    TempDir dir;
    ScopedCurrentDir cd(dir.Path());
    EXPECT_TRUE(WriteFileBytes("gui_grid.xml", description));
    const std::string xml =
        "<?xml version=\"1.0\"?><fonts><font id=\"" + std::string(id) +
        "\" image=\"glyphs\" file=\"gui_grid.xml\"/></fonts>";
    CDeclarationGroup root;
    root.Parse(xml.data(), xml.size());
    core::CFontManager& fonts = core::CFontManager::GetInstance();
    fonts.SetTextureLookup(lookup);
    fonts.LoadGroup(root, nullptr);
    fonts.SetTextureLookup(nullptr);
    return fonts.FindFont(id);
}

// The grid font held by the process's font manager over a stand-in glyph
// texture: a label with it measures but is never drawn, since only the
// stand-in renderer textures understand the stand-in (the texture manager
// would take it for one of its own). Another id declares the same font
// under that name.
inline graphics::CFont* GridFont(const char* id = "grid") {
    static FakeSurface surface;
    static FakeTexture texture;
    if (graphics::CFont* font = core::CFontManager::GetInstance().FindFont(id)) return font;
    surface.width = surface.height = 256;
    texture.surface = &surface;
    texture.width = texture.height = 256;
    return LoadGridFont(id, [](const char* image) {
        return std::strcmp(image, "glyphs") == 0 ? AsTexture(&texture) : nullptr;
    });
}

// ---- textures and the frame clock --------------------------------------------

struct CDeclaredImage {
    std::string name;
    int width, height;
};

// Images declared by name on the null device (their files do not exist; a
// test paints the pixels it needs into the system copy), a renderer on a
// 1366 x 768 window, and a root clock moved by hand.
class GuiTexturesTest : public ::testing::Test {
protected:
    explicit GuiTexturesTest(std::vector<CDeclaredImage> images) : m_Images(std::move(images)) {}

    void SetUp() override {
        static CManualTimeSource clock{1000};
        m_Clock = &clock;
        CTimeManager::GetInstance().SetTimeSource(clock);
        CTimeManager::GetInstance().Update();
        CTextureManager::GetInstance().ResetForTests();
        std::vector<SurfaceDecl> surfaces;
        std::vector<ImageDecl> images;
        for (const CDeclaredImage& image : m_Images) {
            images.push_back({image.name, static_cast<int>(surfaces.size())});
            surfaces.push_back({"gui/" + image.name + ".png", image.width, image.height});
        }
        // The declarations list ids in byte order.
        std::sort(images.begin(), images.end(), [](const ImageDecl& a, const ImageDecl& b) { return a.id < b.id; });
        m_Blob = MakeBlob(surfaces, images);
        m_Declarations = std::make_unique<CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        CTextureManager::GetInstance().BuildTextures(*m_Declarations);
        renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(renderer->SetMode(false, true, 1366, 768));
    }
    void TearDown() override {
        renderer->ReleaseDevice(false);
        CTextureManager::GetInstance().ResetForTests();
    }

    // The next frame, ms later.
    void Frame(int ms) {
        m_Clock->Advance(ms);
        CTimeManager::GetInstance().Update();
    }

    // Paints every pixel of the image with colour(x, y) (0xAARRGGBB) into its
    // system copy, which hit tests read.
    void Paint(const char* name, const std::function<uint32_t(int, int)>& colour) {
        CTexture* texture = CTextureManager::GetInstance().GetTexture(name);
        ASSERT_NE(texture, nullptr) << name;
        texture->AllocSystemCopy();
        for (int y = 0; y < texture->GetHeight(); ++y)
            for (int x = 0; x < texture->GetWidth(); ++x)
                if (uint32_t* pixel = texture->GetPixelAddress(x, y, 0)) *pixel = colour(x, y);
    }

    // What one render of the widget sent to the device, in one frame.
    std::vector<platform::NullDraw> DrawnBy(gui::CBaseWidget& widget) {
        EXPECT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        widget.Render(*renderer);
        renderer->Flush();
        std::vector<platform::NullDraw> draws = platform::NullDevice().Draws();
        renderer->EndFrame();
        platform::NullDevice().ClearRecord();
        return draws;
    }

    NullDeviceWindow window{1366, 768};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();

private:
    std::vector<CDeclaredImage> m_Images;
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<CTextureDeclarations> m_Declarations;
    CManualTimeSource* m_Clock = nullptr;
};

// ---- sounds ------------------------------------------------------------------

// Set before the audio library's first use, as the program starts.
inline const std::string g_NullAudioOutput = audio::ConfigureOutput("null");

// The audio manager on the null output, in a game folder whose sound types
// (each name of the list) all play one short fixture sound; Started() lists
// the types started since it was last asked, in order.
class GuiSounds {
public:
    explicit GuiSounds(std::initializer_list<const char*> types) {
        EXPECT_EQ(mkdir((m_Dir / "sounds").c_str(), 0755), 0);
        EXPECT_TRUE(WriteFileBytes(m_Dir / "sounds/short.ogg", ReadFileBytes(FixturePath("sound/short.ogg"))));
        std::string xml = "<?xml version=\"1.0\"?><sounds><sound id=\"probe\" file=\"sounds/short.ogg\"/>";
        for (const char* type : types) xml += std::string("<sound id=\"") + type + "\" file=\"sounds/short.ogg\"/>";
        xml += "</sounds>";
        EXPECT_TRUE(WriteFileBytes(m_Dir / "sounds.xml", xml));
        m_Audio = sound::CAudioManager::GetInstance();
        EXPECT_TRUE(m_Audio->IsDeviceAvailable());
        sound::CSoundDeclarations declarations;
        EXPECT_TRUE(declarations.ParseXml("sounds.xml"));
        m_Audio->LoadSoundTypes(declarations);
        m_Seen = LastHandle();
    }
    ~GuiSounds() { sound::CAudioManager::DestroyInstance(); }

    std::vector<std::string> Started() {
        std::vector<std::string> names;
        for (int handle = m_Seen + 1; const sound::CSound* started = m_Audio->FindSound(handle); ++handle) {
            const char* name = m_Audio->FindSoundTypeName(started->GetType());
            names.push_back(name ? name : "?");
            m_Seen = handle;
        }
        return names;
    }

private:
    // The handle of the newest sound (a probe started and stopped at once).
    int LastHandle() {
        const int probe = m_Audio->PlaySound(sound::CAudioManager::Name("probe"));
        if (probe) m_Audio->StopSound(probe, 0);
        return probe;
    }

    TempDir m_Dir;
    ScopedCurrentDir m_Cwd{m_Dir.Path()};
    sound::CAudioManager* m_Audio = nullptr;
    int m_Seen = 0;
};

} // namespace bf::test
