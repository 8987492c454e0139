// The demo's close-ups as the game shows them, drawn through the scene
// stack on the OpenGL device from the demo data: the framed box over the
// darkened study, then the full-screen window view over both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "anim/ClipLibrary.h"
#include "game/play/scene/SceneStack.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "quest/QuestData.h"
#include "quest/QuestTestSupport.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "tests/graphics/PngTestSupport.h"

namespace game {
namespace {

constexpr int kWidth = 1366, kHeight = 768;

// The value itself is not used. Its initialiser runs before the tests do, so the null output is
// chosen before a test can bring up the audio manager.
const std::string g_NullAudio = bf::test::audio::ConfigureOutput("null");

// Pixels row by row without padding, so in a picture 900 wide the point (1, 2) is at 2 * 900 + 1 =
// 1801. At does not check its range; the caller keeps to the picture.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// The caller names the decoder that fits the file. A failure is only an EXPECT, because ASSERT
// cannot be used in a function that returns a value, so a bad file goes on from here and is caught
// by the width checks or the comparisons.
template <class Decoder>
Picture Decode(const std::string& path)
{
    const std::string bytes = bf::test::ReadFileBytes(path);
    bf::CImageBuffer image;
    EXPECT_TRUE(Decoder().DecodeFromMemory(bytes.data(), bytes.size(), image)) << path;
    Picture picture;
    picture.width = image.width;
    // Copied, so that the result does not depend on the decoder's buffer, which ends with this
    // function.
    picture.pixels.assign(image.pixels, image.pixels + size_t(image.width) * size_t(image.height));
    return picture;
}

// The largest difference in one colour channel, alpha left out: 0x102030 against 0x122C30 differs
// by 2, 12 and 0, which gives 12. A maximum keeps one wrong channel from being averaged away.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// The plain sum of the three channels, 0 to 765. The darkening check compares three times the
// screen's sum with twice the picture's, that is, less than two thirds, without dividing.
int Brightness(uint32_t p)
{
    return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
}

// The test is its own scene host: the stack needs one to report to, and nothing here depends on
// the reports.
class DemoCloseupGl : public bf::test::ClipClockFixture, public CSceneStackHost {
protected:
    void OnSceneChanged() override {}
    void ClearCloseupScene() override {}

    // One frame of the stack, drawn and read back; written as PNG when the
    // environment names a file for it.
    std::vector<uint32_t> Draw(bf::CRenderer& renderer, CSceneStack& stack, const char* name)
    {
        EXPECT_TRUE(renderer.BeginFrame());
        renderer.Clear(bf::CColor::FromArgb(0xFF000000u));
        stack.Draw(renderer);
        unsigned* captured = nullptr;
        unsigned width = 0, height = 0;
        // The picture is read before EndFrame. The array comes back owned by the caller, so it is
        // copied and then freed with delete[].
        EXPECT_TRUE(renderer.CaptureBackBuffer(captured, width, height, bf::CRect()));
        std::vector<uint32_t> frame(captured, captured + size_t(width) * height);
        delete[] captured;
        renderer.EndFrame();
        EXPECT_EQ(width, unsigned(kWidth));
        if (const char* folder = std::getenv("BF_CLOSEUP_DRAW_DIR")) {
            // Only the copy for the file is made opaque, so that the PNG shows no holes. The
            // returned frame keeps its alpha, which the comparisons ignore.
            std::vector<uint32_t> opaque = frame;
            for (uint32_t& p : opaque)
                p |= 0xFF000000u;
            bf::test::WriteFileBytes(std::string(folder) + "/" + name + ".png",
                                     bf::test::EncodePng(kWidth, kHeight, opaque));
        }
        return frame;
    }
    void Run(CSceneStack& stack, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the update that reads it. Run(stack, 25) therefore passes 25
            // * 20 = 500 ms.
            Frame(20);
            stack.Update();
        }
    }
};

TEST_F(DemoCloseupGl, TheBoxFramedOverTheDarkenedStudyThenTheWindowOverEverything)
{
    const std::string data = bf::test::FixturePath("../../data/");
    // The data is loaded by relative paths, so the working directory must be the data folder
    // before the first Load; it is put back when the test ends.
    bf::test::ScopedCurrentDir cd(data);
    bf::CVirtualFileSystem files;
    bf::CTextureDeclarations textures;
    ASSERT_TRUE(textures.Load(files));
    // The texture manager is shared by the whole process, so whatever an earlier test left in it
    // goes before the demo's textures are declared.
    bf::CTextureManager::GetInstance().ResetForTests();
    bf::CTextureManager::GetInstance().BuildTextures(textures);
    bf::CClipDeclarations::GetInstance().Load(files);
    qe::CQuestData questData;
    questData.Load(files);
    ASSERT_GT(questData.GetQuestCount(), 0);
    std::unique_ptr<qe::CQuest> quest = questData.CreateQuest(questData.GetQuestRecord(0)->m_Id, nullptr);
    ASSERT_NE(quest, nullptr);

    const Picture study = Decode<bf::misc::imagelib::CJPEGDecoder>(data + "scenes/back_1.jpg");
    const Picture box = Decode<bf::misc::imagelib::CJPEGDecoder>(data + "scenes/closeup_box.jpg");
    const Picture window = Decode<bf::misc::imagelib::CJPEGDecoder>(data + "scenes/closeup_window.jpg");
    const Picture frame = Decode<bf::misc::imagelib::CPNGDecoder>(data + "gui/closeup/gui_gamepanel_gamepanel_ramka_reg_above.png");
    ASSERT_EQ(box.width, 900);
    // The frame is 40 wider than the box, 20 on either side. A point 10 left of the view is
    // therefore column 20 - 10 = 10 of the frame picture, and 240 below its top is row 240 + 20 =
    // 260.
    ASSERT_EQ(frame.width, 940);
    {
        // The nesting sets the lifetimes: the stack ends before the renderer, and the renderer
        // before the window whose context it draws with.
        bf::test::OpenGlWindow glWindow(kWidth, kHeight);
        ASSERT_NE(glWindow.Window(), nullptr);
        auto renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        {
            CSceneStack stack;
            stack.Init(quest.get(), this);
            stack.UpdateLayout();
            stack.OpenScene(quest->GetStartScene());
            bf::CCursorManager::GetInstance().OnMouseMove(bf::CPoint(703, 396));
            stack.OpenSceneByName(qe::RecordName("Closeup_Box"));
            // Half a second lets the opening finish; the pixels can only be compared once the view
            // is at rest and the darkening is full.
            Run(stack, 25);
            ASSERT_EQ(stack.GetCloseupCount(), 1u);
            ASSERT_EQ(stack.GetDarkening(), 1.0f);
            const bf::CRect view = stack.GetCloseup(0).GetViewRect();
            // Centred between the top band and the panel.
            EXPECT_EQ(view.x, 233);
            EXPECT_EQ(view.y, 79);
            const std::vector<uint32_t> framed = Draw(*renderer, stack, "framed");
            auto at = [&framed](int x, int y) { return framed[size_t(y * kWidth + x)]; };

            // Inside the view: the box picture at its own size, and the
            // collectible hidden in the standard edition.
            for (const bf::CPoint& p : {bf::CPoint(100, 100), bf::CPoint(800, 400), bf::CPoint(650, 360)})
                EXPECT_LE(ChannelDistance(at(view.x + p.x, view.y + p.y), box.At(p.x, p.y)), 4) << p.x << "," << p.y;
            // The frame around it, its middle of the left edge.
            EXPECT_LE(ChannelDistance(at(view.x - 10, view.y + 240), frame.At(10, 260)), 4);
            // The study outside it, darkened.
            EXPECT_LT(Brightness(at(60, 700)) * 3, Brightness(study.At(57, 667)) * 2);

            bf::CCursorManager::GetInstance().OnMouseMove(bf::CPoint(300, 270));
            stack.OpenSceneByName(qe::RecordName("Closeup_Window"));
            Run(stack, 25);
            ASSERT_EQ(stack.GetCloseupCount(), 2u);
            const std::vector<uint32_t> full = Draw(*renderer, stack, "fullscreen");
            // The whole screen is the window view (the box stays drawn
            // below it), but for the close button in its top-right corner.
            for (const bf::CPoint& p : {bf::CPoint(100, 100), bf::CPoint(683, 300), bf::CPoint(1300, 700)})
                EXPECT_LE(ChannelDistance(full[size_t(p.y * kWidth + p.x)], window.At(p.x, p.y)), 4) << p.x << "," << p.y;
            // The button's place, 32 in from the top and right edges. A difference above 40,
            // against the 4 allowed elsewhere, shows that something is drawn over the picture
            // there.
            EXPECT_GT(ChannelDistance(full[size_t(32 * kWidth + 1334)], window.At(1334, 32)), 40);
            stack.OpenScene(quest->GetStartScene());
            // The view lets go of the scene while the quest that owns it still exists.
            stack.GetMainView().SetScene(nullptr);
        }
        // The device is released while the window is still open.
        renderer->ReleaseDevice(false);
    }
    // The quest goes before the audio and texture managers, so nothing it holds outlives them.
    quest.reset();
    bf::sound::CAudioManager::DestroyInstance();
    bf::CTextureManager::GetInstance().ResetForTests();
}

} // namespace
} // namespace game
