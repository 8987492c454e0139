// The YUV to frame-buffer conversion and the video factory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/TheoraVideo.h"
#include "graphics/Video.h"
#include "graphics/WebmVideo.h"
#include "platform/MessageBox.h"

namespace bf::graphics {
namespace {

// Converts one uniform 2 x 2 picture; the first pixel's blue, green, red, alpha.
std::vector<uint8_t> ConvertUniform(uint8_t y, uint8_t cb, uint8_t cr) {
    // One chroma sample covers the whole 2 x 2 picture, so the addresses of cb and cr serve as
    // planes of stride 1. The output starts as 0x5A, a value a caller can recognise in the alpha
    // byte if the conversion never writes it.
    const uint8_t luma[4] = {y, y, y, y};
    std::vector<uint8_t> out(16, 0x5A);
    ConvertYuvToArgb(out.data(), 2, 2, 2, 1, 1, luma, &cb, &cr);
    return std::vector<uint8_t>(out.begin(), out.begin() + 4);
}

TEST(VideoConversion, ColoursFromYCbCr) {
    // The expected values fit a luma scale of about 1.164 with the fraction dropped: 128 gives 112
    // x 1.164 = 130.4, so 130. The last two rows also show that clamping comes after the chroma is
    // added: for 0, 0, 0 the luma term is about -18.6 and the chroma adds about 154.2 to green,
    // giving 135. Clamping the luma first would give 154.
    struct Case {
        uint8_t y, cb, cr;
        uint8_t red, green, blue;
    } cases[] = {
        {16, 128, 128, 0, 0, 0},       // black
        {17, 128, 128, 1, 1, 1},       // one step above black
        {235, 128, 128, 254, 254, 254}, // white falls one short of 255
        {128, 128, 128, 130, 130, 130}, // grey
        {81, 90, 240, 254, 0, 0},      // red
        {145, 54, 34, 0, 255, 0},      // green
        {41, 240, 110, 0, 0, 255},     // blue
        {0, 0, 0, 0, 135, 0},          // below the range: clamped low
        {255, 255, 255, 255, 125, 255}, // above the range: clamped high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.y) << "," << int(c.cb) << "," << int(c.cr));
        const std::vector<uint8_t> pixel = ConvertUniform(c.y, c.cb, c.cr);
        EXPECT_EQ(pixel[0], c.blue);
        EXPECT_EQ(pixel[1], c.green);
        EXPECT_EQ(pixel[2], c.red);
        EXPECT_EQ(pixel[3], 0x5A); // the opaque conversion leaves alpha alone
    }
}

// Alpha reaches 255 at luma 235, where the colour conversion stops at 254, so a partner's nominal
// white is fully opaque. In between the fraction is dropped: luma 100 gives 84 x 255 / 219 = 97.8,
// so 97.
TEST(VideoConversion, AlphaFromTheAlphaLuma) {
    struct Case {
        uint8_t luma, alpha;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {100, 97}, {234, 253}, {235, 255}, {255, 255}};
    for (const Case& c : cases) {
        const uint8_t luma[2] = {128, 128};
        const uint8_t cb = 128, cr = 128;
        // The second pixel has a different alpha luma from the first, so alpha has to be read for
        // each pixel, not once per chroma sample.
        const uint8_t alpha[2] = {c.luma, 16};
        uint8_t out[8] = {};
        ConvertYuvaToArgb(out, 2, 1, 2, 1, 1, luma, &cb, &cr, 2, alpha);
        EXPECT_EQ(out[3], c.alpha) << int(c.luma);
        // Colour is not multiplied by alpha: grey stays 130 even in the case where alpha is 0.
        EXPECT_EQ(out[0], 130);
        EXPECT_EQ(out[7], 0);
    }
}

// 4:2:0: one chroma sample per 2 x 2 block, rows and planes read through
// their strides, odd and even widths alike.
TEST(VideoConversion, ChromaSampledPerTwoByTwoBlock) {
    // Both widths need two chroma columns, since 3 rounds up to 2; the height of 3 likewise needs
    // two chroma rows, the second serving only one line of pixels.
    for (int width : {3, 4}) {
        SCOPED_TRACE(width);
        const int height = 3;
        const int lumaStride = 8, chromaStride = 5;
        std::vector<uint8_t> luma(size_t(lumaStride) * height, 128);
        // Cr picks the block: 128 grey, 240 reddish; Cb stays neutral.
        std::vector<uint8_t> cb(size_t(chromaStride) * 2, 128);
        // Two rows of five bytes, of which the first two are samples and the 99s are padding. A 99
        // read by mistake would give a red of about 84, which is not grey and shows up in a block
        // expected to be grey.
        std::vector<uint8_t> cr = {128, 240, 99, 99, 99, 240, 128, 99, 99, 99};
        std::vector<uint8_t> out(size_t(width) * height * 4, 0xFF);
        ConvertYuvToArgb(out.data(), width, height, lumaStride, chromaStride, chromaStride, luma.data(), cb.data(),
                         cr.data());
        auto red = [&](int x, int y) { return out[(size_t(y) * width + x) * 4 + 2]; };
        const uint8_t grey = 130;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The blocks form a chequerboard: pixel (2, 0) is in block (1, 0), sum 1, so
                // reddish; pixel (2, 2) is in block (1, 1), sum 2, so grey.
                const bool reddish = ((x / 2) + (y / 2)) % 2 == 1;
                EXPECT_EQ(red(x, y) == grey, !reddish) << x << "," << y;
            }
        // The Theora wrapper uses one chroma stride for both planes.
        TheoraPicture picture;
        picture.lumaWidth = width;
        picture.lumaHeight = height;
        picture.lumaStride = lumaStride;
        picture.chromaStride = chromaStride;
        picture.luma = luma.data();
        picture.cb = cb.data();
        picture.cr = cr.data();
        // Prefilled like out, so that comparing whole buffers also holds for alpha bytes the
        // conversion leaves alone.
        std::vector<uint8_t> viaTheora(out.size(), 0xFF);
        ConvertTheoraImage(viaTheora.data(), picture);
        EXPECT_EQ(viaTheora, out);
        VpxImageView image;
        image.width = width;
        image.height = height;
        image.planes[0] = luma.data();
        image.planes[1] = cb.data();
        image.planes[2] = cr.data();
        image.strides[0] = lumaStride;
        image.strides[1] = image.strides[2] = chromaStride;
        std::vector<uint8_t> viaVpx(out.size(), 0xFF);
        ConvertVpxImage(viaVpx.data(), image);
        EXPECT_EQ(viaVpx, out);
    }
}

// The recorded message boxes outlive a single test, so they are cleared on both sides: the tests
// below count them and index them from 0.
class VideoFactory : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRecordedMessageBoxes(); }
    void TearDown() override { platform::ClearRecordedMessageBoxes(); }
};

TEST_F(VideoFactory, TheoraChosenByOgvAnywhereInTheName) {
    // Starts as true so that the checks for false prove the factory wrote the flag.
    bool opened = true;
    std::unique_ptr<CVideo> video(CreateOpaqueVideo("missing.ogv.webm", &opened));
    EXPECT_NE(dynamic_cast<CTheoraOpaqueVideo*>(video.get()), nullptr);
    EXPECT_FALSE(opened);
    // A failed video is still an object; it draws nothing and has no size.
    video->Draw(nullptr, 0, 0);
    EXPECT_EQ(video->GetWidth(), 0);

    std::unique_ptr<CVideo> pair(CreateTranslucentVideo("a.ogv", "b.ogv", &opened));
    EXPECT_NE(dynamic_cast<CTheoraTranslucentVideo*>(pair.get()), nullptr);
    EXPECT_FALSE(opened);
    // The flag is optional; a null pointer still yields a video object, and the failure still adds
    // a message box.
    std::unique_ptr<CVideo> noFlag(CreateOpaqueVideo("missing.ogv", nullptr));
    EXPECT_NE(noFlag, nullptr);
    const auto boxes = platform::GetRecordedMessageBoxes();
    // One box for each of the three failed opens, in call order. The assertion is fatal because
    // the lines after it index the list.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Can't load opaque Theora video: missing.ogv.webm");
    EXPECT_EQ(boxes[1].text, "Can't load translucent Theora video: 'a.ogv' and 'b.ogv'");
}

TEST_F(VideoFactory, OtherNamesAreWebM) {
    // The extension in capitals is not Theora's.
    for (const char* name : {"clip.webm", "CLIP.OGV"}) {
        bool opened = true;
        std::unique_ptr<CVideo> video(CreateOpaqueVideo(name, &opened));
        EXPECT_NE(dynamic_cast<CWebMOpaqueVideo*>(video.get()), nullptr) << name;
        EXPECT_FALSE(opened);
        video->Draw(nullptr, 0, 0);
        EXPECT_EQ(video->GetWidth(), 0);
        // Set again because the opaque attempt has just left it false.
        opened = true;
        std::unique_ptr<CVideo> pair(CreateTranslucentVideo(name, "alpha.webm", &opened));
        EXPECT_NE(dynamic_cast<CWebMTranslucentVideo*>(pair.get()), nullptr) << name;
        EXPECT_FALSE(opened);
    }
    const auto boxes = platform::GetRecordedMessageBoxes();
    // Two names with an opaque and then a translucent attempt each, so boxes 0 and 1 belong to
    // clip.webm.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Can't load opaque WebM video: clip.webm");
    EXPECT_EQ(boxes[1].text, "Can't load translucent WebM video: 'clip.webm' and 'alpha.webm'");
}

} // namespace
} // namespace bf::graphics
