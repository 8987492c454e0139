#pragma once
// Shared pieces of the clip suites: the process's clip library filled from
// an XML source, and a fixture that draws on the null device with declared
// textures and the suites' hand-moved clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "anim/ClipLibrary.h"
#include "anim/ClipObject.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf::test {

// Fills the process's clip library from clip elements, each a root of the
// document (paths are read only as children of a root), read as the game
// reads "properties/clips.xml".
inline void LoadClipDeclarations(const std::string& clips) {
    LoadFromGameFolder(CClipDeclarations::GetInstance(), "properties/clips.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + clips);
}

// The ids of the events heard, space-separated in firing order.
class EventLog : public misc::anim::CClipEventListener {
public:
    void OnClipEvent(const ClipId& id) override { text += (text.empty() ? "" : " ") + std::string(id.Chars()); }
    std::string text;
};

// The extent of a set of vertices in window pixels, back from the
// half-pixel offset.
struct Extent {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;

    void Add(const platform::Vertex& v) {
        left = std::min(left, v.x + 0.5f);
        top = std::min(top, v.y + 0.5f);
        right = std::max(right, v.x + 0.5f);
        bottom = std::max(bottom, v.y + 0.5f);
    }
    bool IsEmpty() const { return right < left; }
};

inline Extent ExtentOf(const std::vector<platform::NullDraw>& draws) {
    Extent e;
    for (const auto& draw : draws)
        for (const auto& v : draw.vertices) e.Add(v);
    return e;
}

// The texture coordinates drawn nearest to a window point.
inline CVector2 UvNearest(const std::vector<platform::NullDraw>& draws, float x, float y) {
    float best = 1e30f;
    CVector2 uv;
    for (const auto& draw : draws)
        for (const auto& v : draw.vertices) {
            const float d = (v.x + 0.5f - x) * (v.x + 0.5f - x) + (v.y + 0.5f - y) * (v.y + 0.5f - y);
            if (d < best) {
                best = d;
                uv = CVector2(v.u, v.v);
            }
        }
    return uv;
}

// An 800 x 600 window and design space on the null device, in a frame.
// Declared textures: "box" (40 x 20, one frame) and "strip" (40 x 20, two
// frames of 100 ms: the left and the right half of its surface).
class ClipDrawFixture : public ClipClockFixture {
protected:
    NullDeviceWindow window{800, 600};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    std::vector<uint8_t> blob;
    std::unique_ptr<CTextureDeclarations> declarations;

    void SetUp() override {
        ClipClockFixture::SetUp();
        CTextureManager::GetInstance().ResetForTests();
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        blob = MakeBlob({{"img/box.png", 40, 20}, {"img/strip.png", 80, 20}}, {{"box", 0}, {"strip", 1}});
        // "strip" owns the last block: grow it by a second frame rectangle.
        blob.resize(blob.size() + sizeof(TextureFrameRect));
        auto* strip = reinterpret_cast<ImageInfo*>(blob.data() + blob.size() - ImageInfo::SizeFor(2));
        strip->m_FrameWidth = 40;
        strip->m_FrameCount = strip->m_MapCount = strip->m_RectCount = 2;
        strip->m_Delays[0] = strip->m_Delays[1] = 100;
        strip->m_FrameMap[0] = 0;
        strip->m_FrameMap[1] = 1;
        strip->m_TotalDuration = 200;
        strip->GetFrameRects()[0] = TextureFrameRect{0, 0, 0.5f, 1};
        strip->GetFrameRects()[1] = TextureFrameRect{0.5f, 0, 1, 1};
        declarations = std::make_unique<CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        CTextureManager::GetInstance().BuildTextures(*declarations);
        ASSERT_TRUE(CTextureManager::GetInstance().IsBuilt());
        ASSERT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
    }
    void TearDown() override {
        renderer->EndFrame();
        renderer->ReleaseDevice(false);
        CTextureManager::GetInstance().ResetForTests();
    }

    // The draws that reached the device since the last call.
    std::vector<platform::NullDraw> TakeDraws() {
        renderer->Flush();
        std::vector<platform::NullDraw> draws = platform::NullDevice().Draws();
        platform::NullDevice().ClearRecord();
        return draws;
    }
};

} // namespace bf::test
