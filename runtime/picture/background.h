#pragma once
#include <windows.h>

#include <optional>

#include "runtime/picture/bmp.h"
#include "runtime/picture/color.h"
#include "runtime/picture/picture.h"

namespace rt {

enum class PictureMode { TopLeft = 0, Tile = 1, Centre = 2, Stretch = 3 };

// A rectangle of a window's surface that already shows one colour.
struct SolidArea {
    RECT rect;
    Color color;
};

// A window's background: a colour and an optional picture with its mode.
// The decoded picture is a checked view of the window's own copy of the
// bytes, which GDI paints directly, so a picture costs its bytes only once;
// what a picture holds in one plain colour is filled, and costs nothing.
class Background {
  public:
    // Takes the picture (the empty one: no picture) and drops the decoded
    // form; the next paint decodes again.
    void SetPicture(Picture picture);

    // Paints `area`; what lies in `shown` and is to be its colour is left
    // as the surface shows it.
    void Paint(HDC dc, const RECT& area, SIZE client, PictureMode mode, Color color,
               const std::optional<SolidArea>& shown = std::nullopt);

    // Where the picture's text stands in the client area: an empty
    // rectangle for a picture without text; none without a picture of a
    // part of the whole, or without a picture at all.
    std::optional<PixelRect> TextArea() const;

    // The display scale the picture was drawn at, when what drew it can
    // draw it again at another; none otherwise.
    std::optional<int> RedrawableDpi() const;
    // The picture drawn again at `dpi`; only for a picture that can be.
    Picture DrawnAt(int dpi) const;
    // Where the picture's stored pixels are painted in a client area of
    // that size in that mode, which is all that another drawing of the
    // same whole can change there; the whole client area where they repeat
    // or where there is no picture.
    RECT PaintedPart(SIZE client, PictureMode mode);

    // The decoded picture: the whole picture's size, the file's pixels and
    // where they lie in it, and the colour of the rest, if any.
    struct Decoded {
        PictureSize size;
        std::optional<BmpView> file;
        PixelRect part;
        std::optional<Color> rest;
    };

  private:
    const Decoded* Decode();

    Picture picture_;
    std::optional<Decoded> decoded_;
};

} // namespace rt
