#pragma once
// The texture suites' fixture: a fresh texture manager on the null device
// and a manual frame clock; declarations come from TextureBlob.h.
#include <gtest/gtest.h>

#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureBlob.h"

namespace bf::test {

class TextureManagerFixture : public ::testing::Test {
protected:
    NullDeviceWindow window{64, 64};
    CManualTimeSource clock{1000};
    CTextureManager& manager = CTextureManager::GetInstance();

    void SetUp() override {
        manager.ResetForTests();
        CTimeManager::GetInstance().SetTimeSource(clock);
        CTimeManager::GetInstance().Update();
        ASSERT_TRUE(CD3DDevice::GetInstance().CreateOrReset(window.Window(), 64, 64, false));
        platform::NullDevice().ClearRecord();
    }
    void TearDown() override {
        manager.ResetForTests();
        CD3DDevice::GetInstance().ReleaseAll();
    }
    // The next frame, 20 ms later.
    void NextFrame() {
        clock.Advance(20);
        CTimeManager::GetInstance().Update();
    }
};

} // namespace bf::test
