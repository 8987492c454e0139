#pragma once
// Shared pieces of the video suites: a surface's pixels, reference pictures
// stored as raw 4:2:0 planes, the frames of a WebM clip, and a fixture whose current folder holds the
// clips, with a frame clock of 20 ms steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/Video.h"
#include "graphics/WebmVideo.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf::test {

inline std::string VideoFixture(const char* name) { return FixturePath(std::string("video/") + name); }

// The surface's pixels as bytes blue, green, red, alpha.
inline std::vector<uint8_t> SurfacePixels(CSurface* surface) {
    if (!surface)
        return {};
    surface->AllocSystemCopy();
    surface->ReadBack();
    const auto* bytes = reinterpret_cast<const uint8_t*>(surface->GetSystemCopy());
    std::vector<uint8_t> pixels(bytes, bytes + size_t(surface->GetWidth()) * surface->GetHeight() * 4);
    surface->FreeSystemCopy();
    return pixels;
}

// A reference picture (raw Y, Cb and Cr planes of a decoded frame) converted
// as an opaque frame.
inline std::vector<uint8_t> ReferenceFrame(const char* name, int width, int height) {
    const std::string yuv = ReadFileBytes(VideoFixture(name));
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    EXPECT_EQ(yuv.size(), size_t(width) * height + 2 * size_t(chromaWidth) * chromaHeight);
    const auto* luma = reinterpret_cast<const uint8_t*>(yuv.data());
    const uint8_t* cb = luma + size_t(width) * height;
    const uint8_t* cr = cb + size_t(chromaWidth) * chromaHeight;
    std::vector<uint8_t> out(size_t(width) * height * 4, 0xFF);
    graphics::ConvertYuvToArgb(out.data(), width, height, width, chromaWidth, chromaWidth, luma, cb, cr);
    return out;
}

// The alpha partners are ramps of luma 4 x column: transparent at the left
// (up to leftMost), opaque at the right, half way in the middle.
inline void ExpectAlphaRamp(const std::vector<uint8_t>& pixels, int width, int height, int leftMost,
                            int middleTolerance) {
    ASSERT_EQ(pixels.size(), size_t(width) * height * 4);
    for (int y = 0; y < height; y += 12) {
        const uint8_t* row = &pixels[size_t(y) * width * 4];
        EXPECT_LE(row[3], leftMost) << y;
        EXPECT_NEAR(row[width / 2 * 4 + 3], 130, middleTolerance) << y;
        EXPECT_EQ(row[(width - 1) * 4 + 3], 255) << y;
    }
}

// Every frame of a WebM clip decoded in order, block after block, as opaque
// frame buffers: what a video must show at each block's time.
inline std::vector<std::vector<uint8_t>> DecodeWebMInOrder(const char* name) {
    graphics::CWebMDecoder decoder;
    EXPECT_TRUE(decoder.Open(name)) << name;
    std::vector<std::vector<uint8_t>> frames;
    const size_t bytes = size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4;
    for (size_t i = 0; i < decoder.GetBlocks().size(); ++i) {
        decoder.DecodeNext();
        graphics::VpxImageView view;
        EXPECT_TRUE(decoder.GetImageView(&view)) << i;
        std::vector<uint8_t> frame(bytes, 0xFF);
        graphics::ConvertVpxImage(frame.data(), view);
        frames.push_back(frame);
    }
    return frames;
}

// The frame (in decoding order) that same_time.webm shows at a position:
// its second block lasts 0, so the third one shows from 100 to 300 ms.
inline size_t SameTimeFrameAt(uint32_t position) {
    return position < 100 ? 0 : position < 300 ? 2 : position / 100;
}

// Videos are read through the virtual file system relative to the current
// folder: the clips' folder while a test runs.
class VideoFolderFixture : public TextureManagerFixture {
protected:
    ScopedCurrentDir m_Folder{FixturePath("video")};

    // Moves the video's clock by ms in 20 ms frames.
    void Advance(graphics::CVideo& video, uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) {
            NextFrame();
            video.Update();
        }
    }
};

} // namespace bf::test
