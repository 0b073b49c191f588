#pragma once
#include <cstdint>
#include <optional>
#include <set>

#include "runtime/picture/bmp.h"
#include "runtime/picture/picture.h"

struct Pixel {
    std::uint8_t r, g, b;
    bool operator==(const Pixel&) const = default;
};

constexpr Pixel KeyPixel{0x00, 0x88, 0xFF};

// A canvas's picture read as a whole: the stored part where it lies, the
// rest in its colour.
class PictureReader {
  public:
    explicit PictureReader(const rt::Picture& picture) : picture_(picture) {
        if (!picture.file.Empty()) {
            part_ = rt::ParseBmp(picture.file.View());
        }
    }
    bool Valid() const { return picture_.frame && part_.has_value() != picture_.file.Empty(); }
    int Width() const { return picture_.frame->size.width; }
    int Height() const { return picture_.frame->size.height; }
    // The stored part within the whole, as (x, y, width, height).
    rt::PixelRect Part() const {
        if (!part_) {
            return {0, 0, 0, 0};
        }
        return {picture_.frame->partX, picture_.frame->partY, part_->width,
                static_cast<int>(part_->AbsHeight())};
    }
    Pixel At(int x, int y) const {
        const rt::PixelRect part = Part();
        if (x < part.x || y < part.y || x >= part.x + part.width || y >= part.y + part.height) {
            const rt::Color rest = picture_.frame->rest;
            return {static_cast<std::uint8_t>(rest), static_cast<std::uint8_t>(rest >> 8),
                    static_cast<std::uint8_t>(rest >> 16)};
        }
        const std::uint64_t stride = rt::BmpRowStride24(static_cast<std::uint32_t>(part.width));
        const std::uint8_t* p =
            part_->bits + stride * (part.height - 1 - (y - part.y)) + 3 * (x - part.x);
        return {p[2], p[1], p[0]};
    }
    // The rows that hold any pixel other than the key.
    std::set<int> InkedRows() const {
        std::set<int> rows;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                if (!(At(x, y) == KeyPixel)) {
                    rows.insert(y);
                }
            }
        }
        return rows;
    }

  private:
    const rt::Picture& picture_;
    std::optional<rt::BmpView> part_;
};
