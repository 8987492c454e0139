// "debug_render" in the application settings outlines every widget at its
// untransformed size. The value is read once per process, so this suite has
// its own executable.
#include <gtest/gtest.h>

#include "core/ApplicationTestDoubles.h"
#include "graphics/Renderer.h"
#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;

namespace {
class DebugRender : public bf::test::AppTest {};
} // namespace

TEST_F(DebugRender, OutlinesWidgetsWithFourLines) {
    WriteGameXml(R"(debug_render="true")");
    core::CApplication app;
    CRenderer renderer;
    auto widget = bf::test::MakeProbe("w", nullptr);
    widget->SetSize(40, 20);
    CMatrix3 scale;
    scale.MakeScale(2, 2);
    widget->SetTransform(scale);
    const uint32_t before = renderer.GetRenderBatch()->GetVertexCount();
    widget->Render(renderer);
    EXPECT_EQ(renderer.GetRenderBatch()->GetVertexCount() - before, 8u);
}
