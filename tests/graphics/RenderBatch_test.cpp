/*
 * Drives CRenderBatch against a null device that records each call as a line of text and each draw
 * as a structure, then compares the record with what the batch should have sent. The fixture
 * builds a device, a batch and two textures, and clears the record so that a test sees its own
 * calls alone. A typical test opens a scene, sets blend mode and texture, adds vertices, and ends
 * or flushes the scene before it reads the draws, because added vertices stay pending until then.
 * The device holder and the null device are shared by the tests, so SetUp resets both.
 */
#include "graphics/RenderBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "graphics/RenderStateStack.h"
#include "platform/NullDevice.h"
#include "tests/support/TestSupport.h"

using namespace bf;
using platform::NullDevice;

namespace {

// Repeats the corners (0,0), (10,0), (0,10) by the remainder of the index, so the triangles of one
// list all lie on top of each other. Six vertices therefore cover the bounds of a 10-pixel quad,
// which is what the overlap tests rely on.
std::vector<CVertex> Triangles(uint32_t count) {
    std::vector<CVertex> v(count);
    for (uint32_t i = 0; i < count; ++i) {
        v[i].x = static_cast<float>(i % 3 == 1 ? 10 : 0);
        v[i].y = static_cast<float>(i % 3 == 2 ? 10 : 0);
        v[i].diffuse = 0xFFFFFFFFu;
    }
    return v;
}

class RenderBatchTest : public ::testing::Test {
protected:
    // The backend is chosen before the holder creates its device, and any device left by an
    // earlier test is released first. The batch can send its states only once that device exists.
    void SetUp() override {
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        NullDevice().Reset();
        CD3DDevice::GetInstance().ReleaseAll();
        ASSERT_TRUE(CD3DDevice::GetInstance().CreateOrReset(nullptr, 800, 600, false));
        device = CD3DDevice::GetInstance().GetDevice();
        batch = new CRenderBatch;
        ASSERT_TRUE(batch->InitDeviceStates());
        ASSERT_TRUE(platform::Succeeded(device->CreateTexture(8, 8, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                             platform::D3DPOOL_MANAGED, &texA)));
        ASSERT_TRUE(platform::Succeeded(device->CreateTexture(8, 8, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                             platform::D3DPOOL_MANAGED, &texB)));
        // The names are read from the recorded CreateTexture lines, so this has to come before the
        // record is cleared below. Index 0 is texA and index 1 is texB, in order of creation.
        nameA = CreatedName(0);
        nameB = CreatedName(1);
        NullDevice().ClearRecord();
    }
    void TearDown() override {
        // The batch goes first, while the textures and the device it worked with still exist; the
        // device goes last.
        delete batch;
        texA->Release();
        texB->Release();
        CD3DDevice::GetInstance().ReleaseAll();
    }

    // Blend mode and texture are set before the vertices because AddVertices takes the state
    // wanted at that moment. Every quad made here has the same place, so two of them with
    // different states cannot be reordered.
    void Quad(platform::ITexture* texture, int blend = BlendNormal) {
        std::vector<CVertex> v = Triangles(6);
        batch->SetBlendMode(blend);
        batch->SetTexture(0, texture);
        batch->AddVertices(platform::D3DPT_TRIANGLELIST, v.data(), 6);
    }
    // A 10-pixel quad at (x, y), its first vertex's colour telling it apart.
    void QuadAt(platform::ITexture* texture, float x, float y, uint32_t tag, int blend = BlendNormal) {
        std::vector<CVertex> v = Triangles(6);
        for (CVertex& vertex : v) {
            vertex.x += x;
            vertex.y += y;
            // The tag goes into all six vertices, so it can be read back from whichever one begins
            // the quad in a merged draw.
            vertex.diffuse = tag;
        }
        batch->SetBlendMode(blend);
        batch->SetTexture(0, texture);
        batch->AddVertices(platform::D3DPT_TRIANGLELIST, v.data(), 6);
    }

    // The null device's name of the nth texture created since the record
    // was cleared ("CreateTexture(...) -> texN").
    static std::string CreatedName(int nth) {
        // The counter drops only on lines that pass the prefix test, because && stops early on the
        // others. With nth = 1 the first CreateTexture line lowers it to 0 and the second one is
        // returned; with too few lines the result is empty.
        for (const std::string& line : NullDevice().Calls())
            if (line.rfind("CreateTexture", 0) == 0 && nth-- == 0)
                return line.substr(line.find("-> ") + 3);
        return "";
    }

    platform::IDevice* device = nullptr;
    CRenderBatch* batch = nullptr;
    std::string nameA, nameB;
    platform::ITexture* texA = nullptr;
    platform::ITexture* texB = nullptr;
};

// Pins the exact order of the render states, since a later call overrides an earlier one for the
// same state. States 19 and 20 appear twice: once among the fixed states and once from the forced
// blend mode, which sends 20 before 19.
TEST_F(RenderBatchTest, InitDeviceStatesSendsFixedStatesInOrder) {
    NullDevice().ClearRecord();
    ASSERT_TRUE(batch->InitDeviceStates());
    std::vector<std::string> renderStates;
    for (const std::string& line : NullDevice().Calls())
        if (line.rfind("SetRenderState", 0) == 0 || line.rfind("SetFVF", 0) == 0)
            renderStates.push_back(line);
    // The fixed states, the vertex format, then the forced blend mode.
    const std::vector<std::string> expected = {
        "SetRenderState(27, 1)", "SetRenderState(19, 5)", "SetRenderState(20, 6)", "SetRenderState(137, 0)",
        "SetRenderState(29, 0)", "SetRenderState(14, 0)", "SetRenderState(7, 0)",  "SetRenderState(22, 1)",
        "SetRenderState(136, 0)", "SetRenderState(26, 0)", "SetFVF(1c4)",          "SetRenderState(20, 6)",
        "SetRenderState(19, 5)"};
    EXPECT_EQ(renderStates, expected);
    EXPECT_EQ(NullDevice().Count("SetTextureStageState"), 14u);
    EXPECT_EQ(NullDevice().Count("SetSamplerState"), 10u);
    EXPECT_EQ(batch->GetAppliedStage(0).states[1], platform::D3DTOP_MODULATE);
    EXPECT_EQ(batch->GetAppliedStage(1).states[1], platform::D3DTOP_DISABLE);

    // With the holder's device gone there is nothing to send states to, and the call must report
    // that by returning false.
    CD3DDevice::GetInstance().ReleaseAll();
    EXPECT_FALSE(batch->InitDeviceStates());
}

TEST_F(RenderBatchTest, RunsOfEqualStateGoInOneCall) {
    ASSERT_TRUE(batch->BeginScene());
    Quad(texA);
    Quad(texA);
    // Nothing may reach the device while the scene is open and the buffer has room; EndScene sends
    // the run. The two quads then make one draw of 12 vertices, which is 12 / 3 = 4 triangles.
    EXPECT_EQ(NullDevice().Count("DrawPrimitiveUP"), 0u);
    batch->EndScene();
    ASSERT_EQ(NullDevice().Draws().size(), 1u);
    EXPECT_EQ(NullDevice().Draws()[0].vertices.size(), 12u);
    EXPECT_EQ(NullDevice().Draws()[0].primitiveCount, 4u);
    EXPECT_EQ(NullDevice().Draws()[0].texture0, nameA);
}

// Quads of 10 pixels; a draw joins an earlier run of its state only when no
// run between overlaps it, so what overlaps keeps its order.
TEST_F(RenderBatchTest, RunsOfATextureMergeWhereNothingBetweenOverlaps) {
    struct QuadSpec {
        char texture; // 'A', 'B', or 'a' for A drawn additively
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<QuadSpec> quads;
        // "A02" stands for one draw with texture A holding quads 0 and 2, in that order. A
        // lower-case 'a' is the same texture drawn additively, which counts as a different state.
        std::vector<std::string> draws; // each draw: its texture, then its quads' indices
    } cases[] = {
        {"apart", {{'A', 0, 0}, {'B', 100, 0}, {'A', 200, 0}, {'B', 300, 0}}, {"A02", "B13"}},
        {"overlapping", {{'A', 0, 0}, {'B', 5, 5}, {'A', 0, 0}}, {"A0", "B1", "A2"}},
        // A pixel apart counts as touching.
        {"touching", {{'A', 0, 0}, {'B', 11, 0}, {'A', 22, 0}}, {"A0", "B1", "A2"}},
        {"blocked", {{'A', 0, 0}, {'B', 100, 0}, {'A', 100, 5}}, {"A0", "B1", "A2"}},
        // The last passes the A that it misses, not the A that it overlaps.
        {"passes what it misses", {{'A', 0, 0}, {'B', 100, 0}, {'A', 100, 5}, {'B', 0, 5}}, {"A0", "B13", "A2"}},
        {"joins the latest run", {{'A', 0, 0}, {'B', 5, 5}, {'A', 5, 5}, {'B', 100, 0}, {'A', 200, 0}},
         {"A0", "B13", "A24"}},
        // The B run reaches across the last quad, but neither of its quads does.
        {"between a run's quads", {{'A', 0, 0}, {'B', 0, 50}, {'B', 200, 50}, {'A', 100, 50}}, {"A03", "B12"}},
        {"other blend", {{'A', 0, 0}, {'a', 100, 0}, {'A', 200, 0}, {'a', 300, 0}}, {"A02", "a13"}},
    };
    for (const Case& c : cases) {
        // The record is cleared for each case, so Draws() holds this case's draws alone and the
        // indices start again at 0.
        NullDevice().ClearRecord();
        ASSERT_TRUE(batch->BeginScene());
        for (size_t i = 0; i < c.quads.size(); ++i) {
            // The index in the low byte of the colour identifies the quad after merging. The high
            // byte stays FF, so the tag does not change the alpha.
            const QuadSpec& q = c.quads[i];
            QuadAt(q.texture == 'B' ? texB : texA, q.x, q.y, 0xFF000000u | uint32_t(i),
                   q.texture == 'a' ? BlendAdditive : BlendNormal);
        }
        batch->EndScene();
        std::vector<std::string> draws;
        for (const auto& draw : NullDevice().Draws()) {
            // Texture B is recognised by name. The rest use texture A, and the destination blend
            // factor separates additive draws from normal ones.
            std::string text(1, draw.texture0 == nameB ? 'B' : draw.destBlend == platform::D3DBLEND_ONE ? 'a' : 'A');
            // Each quad has six vertices, so a step of 6 lands on the first vertex of each. A draw
            // of 12 vertices tagged 0 and 2 yields "02".
            for (size_t v = 0; v < draw.vertices.size(); v += 6)
                text += std::to_string(draw.vertices[v].diffuse & 0xFF);
            draws.push_back(text);
        }
        EXPECT_EQ(draws, c.draws) << c.name;
    }
}

// Merging needs a triangle list with usable bounds. Three quads of texture A lie far from each
// other and from the strip, so they would share a draw if the strip and the NaN quad between them
// did not act as barriers.
TEST_F(RenderBatchTest, StripsAndUnplacedDrawsNeverMove) {
    ASSERT_TRUE(batch->BeginScene());
    QuadAt(texA, 0, 0, 0xFF000000u);
    // A strip far away still holds back the quad after it.
    std::vector<CVertex> strip = Triangles(4);
    for (CVertex& v : strip)
        v.x += 500;
    batch->SetTexture(0, texB);
    batch->AddVertices(platform::D3DPT_TRIANGLESTRIP, strip.data(), 4);
    QuadAt(texA, 200, 0, 0xFF000001u);
    // So does a quad whose position is not a number.
    std::vector<CVertex> bad = Triangles(6);
    // One NaN coordinate is enough to make the bounds useless: comparisons with NaN are false, so
    // a plain overlap test could wrongly report that nothing is touched.
    bad[0].x = std::numeric_limits<float>::quiet_NaN();
    batch->SetTexture(0, texB);
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, bad.data(), 6);
    QuadAt(texA, 300, 0, 0xFF000002u);
    batch->EndScene();
    const auto& draws = NullDevice().Draws();
    // Five additions give five draws: quad, strip, quad, NaN quad, quad. The tags 1 and 2 at
    // positions 2 and 4 show that neither later quad moved forward into an earlier run.
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[1].type, platform::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[2].vertices[0].diffuse, 0xFF000001u);
    EXPECT_EQ(draws[4].vertices[0].diffuse, 0xFF000002u);
}

TEST_F(RenderBatchTest, ADrawAfterTheStatesAreResetUsesTheResetStates) {
    ASSERT_TRUE(batch->BeginScene());
    QuadAt(texA, 0, 0, 0xFF000000u);
    // The states are reset while the first quad is still pending. That quad must keep texA, and
    // the reset must also clear the wanted texture, because the next vertices are added without a
    // SetTexture call.
    ASSERT_TRUE(batch->InitDeviceStates());
    std::vector<CVertex> v = Triangles(6);
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, v.data(), 6);
    batch->EndScene();
    ASSERT_EQ(NullDevice().Draws().size(), 2u);
    EXPECT_EQ(NullDevice().Draws()[0].texture0, nameA);
    EXPECT_EQ(NullDevice().Draws()[1].texture0, "null");
}

// All quads here cover the same pixels, so each change of texture, blend mode or render target has
// to begin a new draw, and the six draws keep the order in which they were added.
TEST_F(RenderBatchTest, TextureBlendAndTargetChangesFlush) {
    ASSERT_TRUE(batch->BeginScene());
    Quad(texA);
    Quad(texB);
    Quad(texA);
    Quad(texA, BlendAdditive);
    platform::ITexture* target = nullptr;
    ASSERT_TRUE(platform::Succeeded(device->CreateTexture(16, 16, 1, platform::D3DUSAGE_RENDERTARGET,
                                                         platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_DEFAULT,
                                                         &target)));
    // SetUp cleared the record after creating texA and texB, so the target is the first texture in
    // it and has index 0.
    const std::string targetName = CreatedName(0);
    batch->SetRenderTarget(target);
    Quad(texA, BlendAdditive);
    // A null target means the back buffer, which the record names "backbuffer". The additive quads
    // before, inside and after the target share one state and still end up in three draws.
    batch->SetRenderTarget(nullptr);
    Quad(texA, BlendAdditive);
    batch->EndScene();

    const auto& draws = NullDevice().Draws();
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0].texture0, nameA);
    EXPECT_EQ(draws[1].texture0, nameB);
    EXPECT_EQ(draws[2].texture0, nameA);
    EXPECT_EQ(draws[3].destBlend, platform::D3DBLEND_ONE);
    EXPECT_EQ(draws[4].renderTarget, targetName);
    EXPECT_EQ(draws[5].renderTarget, "backbuffer");
    // The batch is told before the reference is given up, so that it keeps no pointer to a texture
    // that may be destroyed.
    batch->OnTextureRelease(target);
    target->Release();
}

// Wanted states are compared when vertices are added, not when a setter is called. Switching to
// another value and back between two quads therefore leaves one run of 6 + 6 = 12 pending vertices
// and sends nothing.
TEST_F(RenderBatchTest, EqualValuesSetAgainCostNothing) {
    ASSERT_TRUE(batch->BeginScene());
    Quad(texA);
    NullDevice().ClearRecord();
    batch->SetBlendMode(BlendAdditive);
    batch->SetBlendMode(BlendNormal);
    batch->SetTexture(0, texB);
    batch->SetTexture(0, texA);
    Quad(texA);
    EXPECT_EQ(NullDevice().Count("DrawPrimitiveUP"), 0u);
    EXPECT_EQ(NullDevice().Count("SetRenderState"), 0u);
    EXPECT_EQ(NullDevice().Count("SetTexture"), 0u);
    EXPECT_EQ(batch->GetVertexCount(), 12u);
    batch->EndScene();
}

// Modes without blend factors of their own still draw and are remembered as applied, but leave the
// device's blend states as they were.
TEST_F(RenderBatchTest, UnknownBlendModesSendNoBlendState) {
    for (int mode : {0, 4}) {
        ASSERT_TRUE(batch->BeginScene());
        Quad(texA);
        // Flushing the first quad sends the normal mode and its draw before the record is cleared,
        // so what is counted afterwards belongs to the unknown mode alone.
        batch->Flush();
        NullDevice().ClearRecord();
        Quad(texA, mode);
        batch->Flush();
        EXPECT_EQ(NullDevice().Count("SetRenderState"), 0u) << mode;
        EXPECT_EQ(NullDevice().Count("DrawPrimitiveUP"), 1u) << mode;
        EXPECT_EQ(batch->GetAppliedBlendMode(), mode);
        batch->EndScene();
    }
}

// 5991 vertices leave room for 9 more in a buffer of 6000. Of the 30 added next, 9 fill it and 21
// begin another, so both draws hold whole triangles. The vertex count covers both parts, 6021,
// until the flush.
TEST_F(RenderBatchTest, FullBufferSplitsOnWholePrimitives) {
    ASSERT_TRUE(batch->BeginScene());
    std::vector<CVertex> big = Triangles(5991);
    batch->SetTexture(0, texA);
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, big.data(), 5991);
    EXPECT_EQ(NullDevice().Count("DrawPrimitiveUP"), 0u);
    std::vector<CVertex> more = Triangles(30);
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, more.data(), 30);
    EXPECT_EQ(batch->GetVertexCount(), 6021u);
    batch->Flush();
    ASSERT_EQ(NullDevice().Draws().size(), 2u);
    EXPECT_EQ(NullDevice().Draws()[0].vertices.size(), 6000u); // 9 of the 30 filled it
    EXPECT_EQ(NullDevice().Draws()[1].vertices.size(), 21u);

    // More than one buffer in one call.
    std::vector<CVertex> huge = Triangles(15000);
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, huge.data(), 15000);
    batch->EndScene();
    // The draws of both halves of the test are summed, as the record was not cleared: 5991 + 30 +
    // 15000 = 21021. A vertex lost or sent twice at a buffer boundary would change the total.
    uint32_t total = 0;
    for (const auto& draw : NullDevice().Draws()) {
        total += static_cast<uint32_t>(draw.vertices.size());
        EXPECT_LE(draw.vertices.size(), CRenderBatch::kBufferVertices);
        // A split inside a triangle would shift the corners of every triangle after it, so each
        // piece must be a multiple of 3.
        EXPECT_EQ(draw.vertices.size() % 3, 0u);
    }
    EXPECT_EQ(total, 5991u + 30u + 15000u);
}

// Texture and blend mode stay the same here; the primitive type alone separates the runs, since
// one draw call has a single type. Two line vertices make one primitive.
TEST_F(RenderBatchTest, PrimitiveTypeChangeStartsARun) {
    ASSERT_TRUE(batch->BeginScene());
    Quad(nullptr);
    std::vector<CVertex> line = Triangles(2);
    batch->AddVertices(platform::D3DPT_LINELIST, line.data(), 2);
    batch->EndScene();
    ASSERT_EQ(NullDevice().Draws().size(), 2u);
    EXPECT_EQ(NullDevice().Draws()[0].type, platform::D3DPT_TRIANGLELIST);
    EXPECT_EQ(NullDevice().Draws()[1].type, platform::D3DPT_LINELIST);
    EXPECT_EQ(NullDevice().Draws()[1].primitiveCount, 1u);
}

TEST(RenderBatchPrimitives, CountsForEveryType) {
    struct Case {
        int type;
        // Lists divide the vertex count by the size of a primitive, as with type 4, where 9
        // vertices give 3. Types 3, 5 and 6 share vertices and subtract 1 or 2 instead. The counts
        // of 0 are cases one vertex short of a first primitive.
        uint32_t vertices, primitives;
    } cases[] = {{1, 5, 5}, {2, 6, 3}, {3, 6, 5}, {3, 1, 0}, {4, 9, 3}, {5, 6, 4}, {6, 6, 4}, {6, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CRenderBatch::PrimitiveCount(c.type, c.vertices), c.primitives) << c.type << "/" << c.vertices;
}

TEST_F(RenderBatchTest, EndSceneBlocksOnOneReusedEventQueryAfterThePresent) {
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(batch->BeginScene());
        ASSERT_TRUE(batch->EndScene());
    }
    // One query for every frame, marked after each present and waited on
    // with one blocking wait, no polling.
    EXPECT_EQ(NullDevice().Count("CreateQuery"), 1u);
    EXPECT_EQ(NullDevice().Count("Issue"), 3u);
    EXPECT_EQ(NullDevice().Count("Wait"), 3u);
    EXPECT_EQ(NullDevice().Count("GetData"), 0u);
    EXPECT_EQ(NullDevice().CountPrefix("Destroy(query"), 0u);
    // Reduces the record to the three calls of interest, so the comparison checks their relative
    // order and ignores the other calls of a frame.
    std::vector<std::string> order;
    for (const std::string& line : NullDevice().Calls())
        for (const char* name : {"Present(", "Issue(", "Wait("})
            if (line.rfind(name, 0) == 0)
                order.push_back(name);
    const std::vector<std::string> expected = {"Present(", "Issue(", "Wait(", "Present(", "Issue(", "Wait(",
                                               "Present(", "Issue(", "Wait("};
    EXPECT_EQ(order, expected);
    const auto& calls = NullDevice().Calls();
    const std::string wait =
        *std::find_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("Wait(", 0) == 0; });
    // The text from the first ", " onwards holds the time limit and the closing bracket, so the
    // check does not depend on the query's name.
    EXPECT_EQ(wait.substr(wait.find(", ")), ", " + std::to_string(CRenderBatch::kFrameWaitLimitMs) + ")");

    // After a failed present nothing is marked or waited for.
    NullDevice().ClearRecord();
    // The failed present leaves the query alive, which is why the reset further down still finds
    // one to destroy.
    NullDevice().FailCall("Present", platform::D3DERR_DEVICELOST);
    ASSERT_TRUE(batch->BeginScene());
    batch->EndScene();
    EXPECT_EQ(NullDevice().Count("Issue"), 0u);
    EXPECT_EQ(NullDevice().Count("Wait"), 0u);

    // A reset drops the query; the next frame makes a new one.
    batch->OnDeviceReset();
    EXPECT_EQ(NullDevice().CountPrefix("Destroy(query"), 1u);
    ASSERT_TRUE(batch->BeginScene());
    ASSERT_TRUE(batch->EndScene());
    EXPECT_EQ(NullDevice().Count("CreateQuery"), 1u);
    EXPECT_EQ(NullDevice().Count("Wait"), 1u);
}

// A query belongs to the device that created it. The batch has to notice by itself that the
// holder's device changed, drop the old query and create one on the new device before it waits
// again.
TEST_F(RenderBatchTest, AQueryOfAReplacedDeviceIsNotUsed) {
    ASSERT_TRUE(batch->BeginScene());
    ASSERT_TRUE(batch->EndScene());
    // The holder gets a new device without the batch being told.
    CD3DDevice::GetInstance().ReleaseAll();
    ASSERT_TRUE(CD3DDevice::GetInstance().CreateOrReset(nullptr, 800, 600, false));
    ASSERT_TRUE(batch->InitDeviceStates());
    NullDevice().ClearRecord();
    ASSERT_TRUE(batch->BeginScene());
    ASSERT_TRUE(batch->EndScene());
    EXPECT_EQ(NullDevice().CountPrefix("Destroy(query"), 1u);
    EXPECT_EQ(NullDevice().Count("CreateQuery"), 1u);
    EXPECT_EQ(NullDevice().Count("Wait"), 1u);
}

TEST_F(RenderBatchTest, FramesTheDeviceDoesNotFinishInTimeAreLoggedOncePerStall) {
    // The log goes to a temporary folder and is closed before it is read, so its whole content is
    // in the file.
    test::TempDir dir;
    CLog::GetInstance().Open(AnsiToWide((dir / "log.txt").c_str()).c_str());
    // Each busy answer is one wait that ran out: two stalled frames, one in
    // time, one stalled again; a failing wait (a lost device) is not a stall.
    for (int busy : {1, 1, 0, 1}) {
        NullDevice().queryBusyPolls = busy;
        ASSERT_TRUE(batch->BeginScene());
        ASSERT_TRUE(batch->EndScene());
    }
    // EndScene still succeeds when the wait fails, because the frame was already presented.
    NullDevice().FailCall("Wait", platform::D3DERR_DEVICELOST);
    ASSERT_TRUE(batch->BeginScene());
    ASSERT_TRUE(batch->EndScene());
    EXPECT_EQ(NullDevice().Count("Wait"), 5u);
    EXPECT_EQ(NullDevice().Count("Present"), 5u);
    CLog::GetInstance().Close();
    const std::string log = test::ReadFileBytes(dir / "log.txt");
    const std::string line =
        "The device did not finish a frame within " + std::to_string(CRenderBatch::kFrameWaitLimitMs) + " ms";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    // The first and the fourth frame are logged. The second continues the stall of the first, the
    // third ends it, and the fifth fails without counting as a stall.
    EXPECT_EQ(count, 2u);
}

// The batch asks for a query once, remembers the refusal and does not ask again in later frames.
// Presenting goes on without the wait.
TEST_F(RenderBatchTest, DeviceWithoutQueriesPresentsWithoutWaiting) {
    NullDevice().FailCall("CreateQuery", platform::D3DERR_NOTAVAILABLE, -1);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(batch->BeginScene());
        ASSERT_TRUE(batch->EndScene());
    }
    EXPECT_FALSE(batch->UsesEventQuery());
    EXPECT_EQ(NullDevice().Count("CreateQuery"), 1u);
    EXPECT_EQ(NullDevice().Count("Present"), 3u);
}

TEST_F(RenderBatchTest, BeginSceneClearsAndForcesStates) {
    // The failure is used up by the first call, so the second BeginScene succeeds. A refused scene
    // returns false and must not keep the next one from starting.
    NullDevice().FailCall("BeginScene", platform::D3DERR_DEVICELOST);
    EXPECT_FALSE(batch->BeginScene());
    NullDevice().ClearRecord();
    ASSERT_TRUE(batch->BeginScene());
    EXPECT_EQ(NullDevice().Calls()[1], "Clear(1, ff000000)");
    EXPECT_EQ(NullDevice().Count("SetTextureStageState"), 14u);
    // Count compares the whole call name: the 14 SetTextureStageState calls are not included in
    // these 2.
    EXPECT_EQ(NullDevice().Count("SetTexture"), 2u);
    batch->EndScene();
}

TEST_F(RenderBatchTest, ReleasingATextureDrawsWhatUsedItAndForgetsIt) {
    ASSERT_TRUE(batch->BeginScene());
    Quad(texA);
    // Only the notification is sent; the texture itself stays alive, so the test can bind the same
    // address again. The pending quad has to be drawn now, while its texture can still be read.
    batch->OnTextureRelease(texA);
    ASSERT_EQ(NullDevice().Draws().size(), 1u);
    EXPECT_EQ(NullDevice().Draws()[0].texture0, nameA);
    EXPECT_EQ(batch->GetAppliedStage(0).texture, nullptr);
    EXPECT_EQ(batch->GetWantedStage(0).texture, nullptr);
    // The same address bound again is sent again.
    NullDevice().ClearRecord();
    Quad(texA);
    batch->EndScene();
    // Had the batch kept the old pointer as applied, it would take the same address for an
    // unchanged texture and skip the call. A new texture can get the address of a freed one.
    EXPECT_EQ(NullDevice().Count("SetTexture"), 1u);
}

// A texture about to change draws the runs that read it first, so a quad
// drawn before the change shows the old pixels; a texture no run reads
// changes nothing.
TEST_F(RenderBatchTest, WritingATextureDrawsWhatReadsItFirst) {
    ASSERT_TRUE(batch->BeginScene());
    QuadAt(texA, 0, 0, 0xFF000000u);
    QuadAt(texB, 100, 0, 0xFF000001u);
    batch->OnTextureWrite(nullptr);
    EXPECT_EQ(NullDevice().Draws().size(), 0u);
    // The run of texB reads nothing that changes, yet it is drawn as well, because flushing just
    // some runs could break their order.
    batch->OnTextureWrite(texA);
    ASSERT_EQ(NullDevice().Draws().size(), 2u) << "every pending run goes, in order";
    EXPECT_EQ(NullDevice().Draws()[0].texture0, nameA);
    EXPECT_EQ(NullDevice().Draws()[1].texture0, nameB);
    NullDevice().ClearRecord();
    QuadAt(texB, 0, 0, 0xFF000002u);
    batch->OnTextureWrite(texA);
    EXPECT_EQ(NullDevice().Draws().size(), 0u) << "no pending run reads the texture";
    batch->EndScene();
    EXPECT_EQ(NullDevice().Draws().size(), 1u);
}

} // namespace
