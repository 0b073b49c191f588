/*
 * Unit tests for the BMP helpers and the picture geometry helpers. Bmp24 builds a zero-filled
 * 24-bit file of exactly the size BmpFileSize24 reports, with the header from WriteBmpHeader24.
 * The parse tests then overwrite single fields with Put32 and check whether ParseBmp accepts the
 * result. The geometry tests drive CapturedPictureSize, CentredPicture and ScaledPart from tables
 * of worked cases.
 */
#include <gtest/gtest.h>

#include "runtime/picture/bmp.h"
#include "runtime/picture/picture.h"
#include "tests/unit/pixel_rect.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

std::uint32_t Field32(const std::vector<std::uint8_t>& file, std::size_t at) {
    // The top byte is widened to 32 bits before the shift, because a byte of 0x80 or more shifted
    // 24 places as an int would overflow.
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// The optional size is dereferenced directly, so callers pass only dimensions whose file size fits
// 32 bits.
std::vector<std::uint8_t> Bmp24(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> file(*rt::BmpFileSize24(width, height));
    rt::WriteBmpHeader24(file.data(), width, height);
    return file;
}

void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(Bmp, HeaderOfAFullHdScreen) {
    const auto file = Bmp24(1920, 1080);
    // The file is 54 header bytes plus 5760 × 1080 = 6220800 pixel bytes.
    EXPECT_EQ(file.size(), 6220854u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Field32(file, 2), 6220854u); // bfSize
    EXPECT_EQ(Field32(file, 6), 0u);       // reserved
    EXPECT_EQ(Field32(file, 10), 54u);     // bfOffBits
    EXPECT_EQ(Field32(file, 14), 40u);     // biSize
    EXPECT_EQ(Field32(file, 18), 1920u);
    EXPECT_EQ(Field32(file, 22), 1080u);    // positive: bottom-up
    EXPECT_EQ(file[26] | file[27] << 8, 1); // planes
    EXPECT_EQ(file[28] | file[29] << 8, 24);
    EXPECT_EQ(Field32(file, 30), 0u); // BI_RGB
    EXPECT_EQ(Field32(file, 34), 5760u * 1080u);
    // Offsets 38 to 53 hold both resolutions, the colours-used count and the important-colours
    // count, and all are left zero.
    for (std::size_t at = 38; at < 54; at += 4) {
        EXPECT_EQ(Field32(file, at), 0u) << at;
    }
}

TEST(Bmp, RowsArePaddedToFourBytes) {
    // Each stride is 3 bytes per pixel rounded up to a multiple of 4. 1366 × 3 = 4098 becomes
    // 4100, and 5 × 3 = 15 becomes 16.
    const std::pair<std::uint32_t, std::uint64_t> strides[] = {
        {1366, 4100}, {1920, 5760}, {1, 4}, {4, 12}, {5, 16}};
    for (const auto& [width, stride] : strides) {
        EXPECT_EQ(rt::BmpRowStride24(width), stride) << width;
    }
    // A stride of 210000 bytes times 70000 rows is about 14.7 GB, which the 4-byte size fields
    // cannot hold.
    EXPECT_FALSE(rt::BmpFileSize24(70000, 70000).has_value()) << "past the 32-bit size field";
}

// For 3 × 2 the stride is 12, so the file is 54 + 24 = 78 bytes, with the pixels right after the
// header.
TEST(Bmp, WrittenFileParsesBack) {
    auto file = Bmp24(3, 2);
    const auto view = rt::ParseBmp(file);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->width, 3);
    EXPECT_EQ(view->height, 2);
    EXPECT_EQ(view->bitCount, 24);
    EXPECT_EQ(view->bits, file.data() + 54);
    EXPECT_EQ(view->info, file.data() + 14);
}

TEST(Bmp, MalformedFilesAreNoPicture) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<std::uint8_t>&);
    };
    // Each case spoils a fresh, valid 3 × 2 file in one field. In "palette past the pixels", 8 bpp
    // with a colour count of 0 implies a 1024-byte palette. That palette would end far beyond
    // offset 54, where the pixels are declared to start.
    const Case cases[] = {
        {"not BM", [](auto& f) { f[1] = 'X'; }},
        {"truncated pixels", [](auto& f) { f.pop_back(); }},
        {"header only", [](auto& f) { f.resize(54); }},
        {"too short for a header", [](auto& f) { f.resize(40); }},
        {"zero width", [](auto& f) { Put32(f, 18, 0); }},
        {"negative width", [](auto& f) { Put32(f, 18, 0xFFFFFFFF); }},
        {"zero height", [](auto& f) { Put32(f, 22, 0); }},
        {"huge height", [](auto& f) { Put32(f, 22, 0x7FFFFFFF); }},
        {"most negative height", [](auto& f) { Put32(f, 22, 0x80000000); }},
        {"huge width", [](auto& f) { Put32(f, 18, 0x7FFFFFFF); }},
        {"pixels past the end",
         [](auto& f) { Put32(f, 10, static_cast<std::uint32_t>(f.size())); }},
        {"pixels inside the header", [](auto& f) { Put32(f, 10, 20); }},
        {"header larger than the file", [](auto& f) { Put32(f, 14, 0x7FFFFFF0); }},
        {"short info header", [](auto& f) { Put32(f, 14, 12); }},
        {"two planes", [](auto& f) { f[26] = 2; }},
        {"odd bit count", [](auto& f) { f[28] = 7; }},
        {"run-length compression", [](auto& f) { Put32(f, 30, 1); }},
        {"bit fields at 24 bits", [](auto& f) { Put32(f, 30, 3); }},
        {"palette on 8 bits too large",
         [](auto& f) {
             // Offset 46 is the colour count (14 + 32), and 257 exceeds the 256 entries 8 bits can
             // index.
             f[28] = 8;
             Put32(f, 46, 257);
         }},
        {"palette past the pixels", [](auto& f) { f[28] = 8; }},
    };
    for (const Case& c : cases) {
        auto file = Bmp24(3, 2);
        c.spoil(file);
        EXPECT_FALSE(rt::ParseBmp(file).has_value()) << c.what;
    }
}

TEST(Bmp, OtherPaintableLayoutsAreAccepted) {
    // An 8-bit top-down picture with a 2-colour palette.
    std::vector<std::uint8_t> file(54 + 8 + 4 * 2);
    rt::WriteBmpHeader24(file.data(), 3, 2);
    file[28] = 8;
    // A negative height marks rows stored top-down. The view keeps the sign, and AbsHeight gives
    // the row count.
    Put32(file, 22, static_cast<std::uint32_t>(-2));
    Put32(file, 46, 2);
    // The pixels start after the 40-byte header and 2 palette entries of 4 bytes. A row of 3
    // one-byte pixels pads to 4 bytes, so the 2 rows end exactly at 70, the file size.
    Put32(file, 10, 54 + 8);
    const auto view = rt::ParseBmp(file);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->height, -2);
    EXPECT_EQ(view->AbsHeight(), 2u);
    EXPECT_EQ(view->bits, file.data() + 62);
}

TEST(PictureSize, RequestedAgainstClientSize) {
    struct Case {
        int w, h, cw, ch;
        bool made;
        int rw, rh;
    };
    // Negative sizes act as percentages of the client area: -50 gives 400 × 300 of 800 × 600. Both
    // -5 and -1 are raised to 10 per cent, giving 80 × 60. The cases with a zero client width or
    // height, and the one with the most negative int, yield no picture.
    const Case cases[] = {
        {1920, 1080, 1920, 1080, true, 1920, 1080},
        {0, 0, 800, 600, true, 800, 600},
        {-50, -50, 800, 600, true, 400, 300},
        {-5, -1, 800, 600, true, 80, 60}, // at least 10 per cent
        {0, 0, 0, 600, false, 0, 0},
        {100, 0, 800, 0, false, 0, 0},
        {-2147483647 - 1, 10, 800, 600, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = rt::CapturedPictureSize(c.w, c.h, c.cw, c.ch);
        ASSERT_EQ(size.has_value(), c.made) << c.w << 'x' << c.h;
        if (size) {
            EXPECT_EQ(size->width, c.rw);
            EXPECT_EQ(size->height, c.rh);
        }
    }
}

TEST(CentredPicture, NaturalSizeWhenItFitsElseShrunkByOneFactor) {
    struct Case {
        const char* what;
        int pictureWidth, pictureHeight;
        rt::PixelRect placed; // in a 300 x 200 client area
    };
    // One factor scales both sides. For 900 × 400 in 300 × 200, the factors are 1/3 and 1/2, and
    // the smaller gives 300 × 133, centred at y = (200 - 133) / 2 = 33.
    const Case cases[] = {
        {"fits", 100, 50, {100, 75, 100, 50}},
        {"too wide", 600, 100, {0, 75, 300, 50}},
        {"too tall", 100, 400, {125, 0, 50, 200}},
        {"too wide and too tall", 900, 400, {0, 33, 300, 133}},
    };
    for (const Case& c : cases) {
        const rt::PixelRect at = rt::CentredPicture(c.pictureWidth, c.pictureHeight, 300, 200);
        EXPECT_EQ(at, c.placed) << c.what;
    }
}

TEST(ScaledPart, WherePartOfAPictureLandsInATarget) {
    struct Case {
        const char* what;
        rt::PixelRect part;
        rt::PictureSize whole;
        rt::PixelRect target, placed;
    };
    // The part is scaled by target over whole. For half the size, x is 5 × 20 / 40 = 2, y is 3 ×
    // 15 / 30 = 1, and each side is 2 × 20 / 40 = 1. The large case only comes out exact if
    // products like 2e9 × 2.1e9 are not formed in 32 bits.
    const Case cases[] = {
        {"natural size", {5, 3, 2, 2}, {40, 30}, {0, 0, 40, 30}, {5, 3, 2, 2}},
        {"natural size, moved", {5, 3, 2, 2}, {40, 30}, {40, 30, 40, 30}, {45, 33, 2, 2}},
        {"twice the size", {5, 3, 2, 2}, {40, 30}, {0, 0, 80, 60}, {10, 6, 4, 4}},
        {"half the size", {5, 3, 2, 2}, {40, 30}, {0, 0, 20, 15}, {2, 1, 1, 1}},
        {"the whole", {0, 0, 1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"an empty whole", {0, 0, 5, 5}, {0, 0}, {7, 8, 10, 10}, {7, 8, 0, 0}},
        {"large coordinates",
         {2'000'000'000, 0, 100'000'000, 1},
         {2'100'000'000, 1},
         {0, 0, 2'100'000'000, 1},
         {2'000'000'000, 0, 100'000'000, 1}},
    };
    for (const Case& c : cases) {
        const rt::PixelRect at = rt::ScaledPart(c.part, c.whole, c.target);
        EXPECT_EQ(at, c.placed) << c.what;
    }
}

} // namespace
