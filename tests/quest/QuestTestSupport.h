#pragma once
// Shared pieces of the quest suites: a writer of expected images laid out by
// hand, the compilers run on XML text, a fresh game folder with a file
// system over it, and a quest built from XML over declared textures on the
// null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FixedString.h"
#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/MessageBox.h"
#include "platform/NullDevice.h"
#include "quest/Quest.h"
#include "quest/QuestDataCompiler.h"
#include "quest/scripts/ScriptCompiler.h"
#include "support/TestSupport.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

namespace qe::test {

// Bytes of an expected image, value by value, little-endian.
class Layout {
public:
    Layout& Int(int32_t value) { return Raw(&value, 4); }
    Layout& Float(float value) { return Raw(&value, 4); }
    Layout& Guid(int64_t value) { return Raw(&value, 8); }
    // Two or four int32 or float fields in a row.
    Layout& Ints(std::initializer_list<int32_t> values) {
        for (int32_t v : values) Int(v);
        return *this;
    }
    Layout& Floats(std::initializer_list<float> values) {
        for (float v : values) Float(v);
        return *this;
    }
    // red, green, blue, alpha as four int16.
    Layout& Color(int16_t red, int16_t green, int16_t blue, int16_t alpha) {
        const int16_t channels[4] = {red, green, blue, alpha};
        return Raw(channels, 8);
    }
    // The 96-byte name: length, capacity 88, hash, 0, the text, zeros.
    Layout& Name(const std::string& text) {
        const uint16_t head[4] = {uint16_t(text.size()), 88,
                                  bf::CFixedStringBase<char>::HashOf(text.data(), text.size()), 0};
        Raw(head, 8);
        std::vector<uint8_t> chars(88, 0);
        std::memcpy(chars.data(), text.data(), text.size());
        return Raw(chars.data(), 88);
    }
    // Text padded with NULs to size bytes.
    Layout& Text(const std::string& text, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        std::copy(text.begin(), text.begin() + std::min(text.size(), size), bytes.begin());
        return Raw(bytes.data(), size);
    }
    Layout& Zeros(size_t size) { return Text("", size); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    Layout& Raw(const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        if (size) m_Bytes.insert(m_Bytes.end(), b, b + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// The declaration every XML source starts with (the reader needs it).
constexpr const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The quest description compiled from an XML text (without its declaration).
inline std::vector<uint8_t> CompileQuestXml(const std::string& xml) {
    bf::core::CSettings settings;
    EXPECT_TRUE(settings.ParseXmlString(kXmlHead + xml));
    return CQuestDataCompiler::Compile(settings);
}

// The quest scripts compiled from an XML text (without its declaration).
inline std::vector<uint8_t> CompileScriptXml(const std::string& xml) {
    bf::core::CSettings settings;
    EXPECT_TRUE(settings.ParseXmlString(kXmlHead + xml));
    return scripts::CScriptCompiler::Compile(settings);
}

// The first offset at which two images differ, or -1 when they are equal.
inline long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return long(i);
    }
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

// The 32-bit value at an offset of an image.
inline int32_t IntAt(const std::vector<uint8_t>& image, size_t at) {
    int32_t value;
    std::memcpy(&value, &image[at], 4);
    return value;
}
inline void SetIntAt(std::vector<uint8_t>& image, size_t at, int32_t value) { std::memcpy(&image[at], &value, 4); }

// The texts of the message boxes shown since they were last cleared.
inline std::vector<std::string> RecordedMessages() {
    std::vector<std::string> texts;
    for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
        texts.push_back(box.caption + ": " + box.text);
    return texts;
}

// Each test in a fresh game folder with a "properties" folder and no pack;
// the file system over it is made after entering the folder.
class QuestFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cd.emplace(m_Dir.Path());
        std::filesystem::create_directories("properties");
        m_Files.emplace();
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override {
        m_Files.reset();
        m_Cd.reset();
        platform::ClearRecordedMessageBoxes();
    }
    void Write(const char* path, const std::string& bytes) { ASSERT_TRUE(bf::test::WriteFileBytes(path, bytes)); }
    void Write(const char* path, const std::vector<uint8_t>& bytes) {
        Write(path, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> Read(const char* path) {
        const std::string bytes = bf::test::ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    bf::CVirtualFileSystem& Files() { return *m_Files; }
    // The texts of the message boxes shown since the test began.
    std::vector<std::string> Messages() const { return RecordedMessages(); }

    bf::test::TempDir m_Dir;
    std::optional<bf::test::ScopedCurrentDir> m_Cd;
    std::optional<bf::CVirtualFileSystem> m_Files;
};

inline RecordName Name(const char* text) { return RecordName(text); }

// A quest built from a description compiled from XML (its first quest) on
// the animation suites' hand-moved clock, with an 800 x 600 renderer on the
// null device. Declared textures: "quad", 10 x 10 pixels, opaque only in its
// top-left 5 x 5 (its system copy filled by hand); "plain", 10 x 10, opaque
// everywhere; "strip", two 10 x 10 frames of 100 ms each, its left frame
// opaque and its right one transparent.
class QuestFixture : public bf::test::ClipClockFixture {
protected:
    bf::test::NullDeviceWindow window{800, 600};
    std::unique_ptr<bf::CRenderer> renderer = std::make_unique<bf::CRenderer>();
    std::vector<uint8_t> textureBlob;
    std::unique_ptr<bf::CTextureDeclarations> textures;
    std::vector<uint8_t> description;
    std::unique_ptr<CQuest> quest;

    void SetUp() override {
        ClipClockFixture::SetUp();
        platform::ClearRecordedMessageBoxes();
        bf::CTextureManager::GetInstance().ResetForTests();
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        textureBlob = bf::test::MakeBlob({{"img/quad.png", 10, 10}, {"img/plain.png", 10, 10}, {"img/strip.png", 20, 10}},
                                         {{"plain", 1}, {"quad", 0}, {"strip", 2}});
        // "strip" owns the last block: two frames of 100 ms, its halves.
        textureBlob.resize(textureBlob.size() + sizeof(bf::TextureFrameRect));
        auto* strip = reinterpret_cast<bf::ImageInfo*>(textureBlob.data() + textureBlob.size() -
                                                       bf::ImageInfo::SizeFor(2));
        strip->m_FrameWidth = 10;
        strip->m_FrameCount = strip->m_MapCount = strip->m_RectCount = 2;
        strip->m_Delays[0] = strip->m_Delays[1] = 100;
        strip->m_FrameMap[0] = 0;
        strip->m_FrameMap[1] = 1;
        strip->m_TotalDuration = 200;
        strip->GetFrameRects()[0] = bf::TextureFrameRect{0, 0, 0.5f, 1};
        strip->GetFrameRects()[1] = bf::TextureFrameRect{0.5f, 0, 1, 1};
        textures = std::make_unique<bf::CTextureDeclarations>(textureBlob.data(), uint32_t(textureBlob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*textures);
        Paint("quad", [](int x, int y) { return x < 5 && y < 5 ? 0xFF808080u : 0x00808080u; });
        Paint("plain", [](int, int) { return 0xFFFFFFFFu; });
        bf::CTexture* frames = bf::CTextureManager::GetInstance().GetTexture("strip");
        frames->AllocSystemCopy();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                frames->GetSurface()->GetSystemCopy()[y * 20 + x] = x < 10 ? 0xFF000000u : 0;
    }
    void TearDown() override {
        quest.reset();
        renderer->ReleaseDevice(false);
        bf::CTextureManager::GetInstance().ResetForTests();
        platform::ClearRecordedMessageBoxes();
    }

    // Fills a declared texture's system copy, pixel by pixel (0xAARRGGBB).
    template <class Pixel>
    void Paint(const char* texture, Pixel pixel) {
        bf::CTexture* t = bf::CTextureManager::GetInstance().GetTexture(texture);
        ASSERT_NE(t, nullptr);
        t->AllocSystemCopy();
        for (int y = 0; y < t->GetHeight(); ++y)
            for (int x = 0; x < t->GetWidth(); ++x) *t->GetPixelAddress(x, y, 0) = pixel(x, y);
    }

    CQuest& Build(const std::string& xml) {
        description = CompileQuestXml(xml);
        quest = std::make_unique<CQuest>(nullptr);
        quest->Init(*reinterpret_cast<const CQuestRecord*>(description.data() + 4), nullptr);
        return *quest;
    }
    CScene& SceneOf(const char* name) {
        CScene* scene = quest->FindScene(Name(name));
        EXPECT_NE(scene, nullptr) << name;
        return *scene;
    }

    // The vertex colours of one frame's draws in drawing order, each run of
    // one colour once.
    std::vector<uint32_t> DrawnColours(const std::function<void(bf::CRenderer&)>& draw) {
        EXPECT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        draw(*renderer);
        renderer->Flush();
        std::vector<uint32_t> colours;
        for (const platform::NullDraw& d : platform::NullDevice().Draws())
            for (const platform::Vertex& v : d.vertices)
                if (colours.empty() || colours.back() != v.diffuse) colours.push_back(v.diffuse);
        renderer->EndFrame();
        return colours;
    }
};

} // namespace qe::test

#include "quest/SavableState.h"
#include "quest/scripts/BlockBase.h"
#include "quest/scripts/CommandRegistry.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/scripts/SceneScript.h"

namespace qe::test {

// What the game's commands of the script suites did, in order.
inline std::vector<std::string>& CommandLog() {
    static std::vector<std::string> log;
    return log;
}

// "mark": logs "mark <value>" and is done at once.
class MarkCommand : public scripts::CCommandBase {
public:
    MarkCommand(const scripts::CCommandRecord& node, CScene* scene, void* context) : CCommandBase(scene, context) {
        CommandLog().push_back(std::string("mark ") + GetArgument(node, 0));
        SetDone();
    }
    void Update() override {}
};

// "wait": done at its n-th update (n its argument).
class WaitCommand : public scripts::CCommandBase {
public:
    WaitCommand(const scripts::CCommandRecord& node, CScene* scene, void* context)
        : CCommandBase(scene, context), m_Left(GetIntArgument(node, 0)) {}
    void Update() override {
        if (--m_Left <= 0) SetDone();
    }

private:
    int m_Left;
};

// The game's "open_scene" as the play screen does it: enters the scene at
// once and is done; logs "open <scene>".
class OpenSceneCommand : public scripts::CCommandBase {
public:
    OpenSceneCommand(const scripts::CCommandRecord& node, CScene* scene, void* context)
        : CCommandBase(scene, context) {
        CommandLog().push_back(std::string("open ") + GetArgument(node, 0));
        SetDone();
    }
    void Update() override {}
};

// A quest built from XML with the script runtime of the same XML, the game
// commands above registered and the fixture as the snapshot taker (it
// counts the requests). The game context is the fixture.
class ScriptFixture : public QuestFixture, public CSavableState {
protected:
    std::vector<uint8_t> scriptImage;
    scripts::CQuestScripts* runtime = nullptr;
    int snapshots = 0;

    void SetUp() override {
        QuestFixture::SetUp();
        auto& registry = scripts::CCommandRegistry::GetInstance();
        registry.Register("mark", &scripts::CCommandRegistry::Make<MarkCommand>);
        registry.Register("wait", &scripts::CCommandRegistry::Make<WaitCommand>);
        registry.Register("open_scene", &scripts::CCommandRegistry::Make<OpenSceneCommand>);
        CommandLog().clear();
    }
    void TearDown() override {
        quest.reset();
        CommandLog().clear();
        QuestFixture::TearDown();
    }
    bool SaveState() override {
        ++snapshots;
        return true;
    }

    // The quest and its runtime, not yet activated.
    scripts::CQuestScripts& BuildScripts(const std::string& xml) {
        description = CompileQuestXml(xml);
        scriptImage = CompileScriptXml(xml);
        quest = std::make_unique<CQuest>(this);
        quest->Init(*reinterpret_cast<const CQuestRecord*>(description.data() + 4), this);
        auto scripts = std::make_unique<scripts::CQuestScripts>(
            *reinterpret_cast<const scripts::CQuestScriptRecord*>(scriptImage.data() + 4), *quest, this);
        runtime = scripts.get();
        quest->SetScripts(std::move(scripts));
        return *runtime;
    }
    scripts::CSceneScript& ScriptOf(const char* scene) {
        return *static_cast<scripts::CSceneScript*>(SceneOf(scene).GetScript());
    }
    // The block of that id in any scene script.
    template <class Block = scripts::CBlockBase>
    Block& BlockNamed(const char* id) {
        for (int s = 0; s < runtime->GetScriptCount(); ++s) {
            scripts::CSceneScript& script = *runtime->GetScript(s);
            for (int i = 0; i < script.GetBlockCount(); ++i)
                if (script.GetBlocks()[i]->GetId() == Name(id)) return *static_cast<Block*>(script.GetBlocks()[i]);
        }
        ADD_FAILURE() << "no block " << id;
        return *static_cast<Block*>(runtime->GetScript(0)->GetBlocks()[0]);
    }
    // The player uses the held item (empty: none) on the object of the scene.
    bool Use(const char* scene, const char* object, const char* item = "") {
        CSceneObject* target = SceneOf(scene).FindObject(Name(object));
        EXPECT_NE(target, nullptr) << object;
        return target && ScriptOf(scene).OnUse(*target, Name(item));
    }
    // One frame of the play screen: the clock, then the scripts.
    void Step(int ms = 10) {
        Frame(ms);
        quest->UpdateScripts();
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(CommandLog());
        return log;
    }
};

} // namespace qe::test
