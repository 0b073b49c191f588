#pragma once
#include <memory>
#include <optional>

#include "runtime/picture/bmp.h"
#include "runtime/picture/color.h"
#include "runtime/system/byte_string.h"

namespace rt {

struct Picture;

// What drew a picture at one display scale, able to draw it again at
// another, as it would have been drawn there in the first place. A canvas
// is one; the layers below it know only this.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual Picture DrawAt(int dpi) const = 0;
};

// A picture value: a BMP file that is the whole picture, or one that holds
// only a part of a larger picture whose every other pixel is one colour. A
// watermark's picture holds its text alone that way; the rest of the screen
// is the key colour, which a fill paints as well as a picture would.
struct Picture {
    struct Frame {
        PictureSize size; // the whole picture
        int partX = 0;    // where the file's top-left pixel lies in it
        int partY = 0;
        Color rest = 0; // every pixel that the file does not cover
        // Where the text stands in the whole picture: the cells of its
        // lines, which the user sees. Empty for a picture without text.
        PixelRect text{};
    };

    ByteString file;            // empty: no pixel differs from the rest
    std::optional<Frame> frame; // none: the file is the whole picture
    // The display scale the picture was drawn at, and what can draw it again
    // at another; none for a picture that no display scale decides.
    int dpi = 0;
    std::shared_ptr<const PictureSource> source;

    bool Empty() const { return file.Empty() && !frame; }
};

// Where a part of a picture lands when the whole is painted into `target`:
// scaled by the target's size over the whole's, edges rounded toward zero.
PixelRect ScaledPart(const PixelRect& part, const PictureSize& whole, const PixelRect& target);

} // namespace rt
