/*
 * Paints a window's background: a solid colour, one picture placed by mode, or repeated tiles,
 * leaving alone any rectangle already known to show the colour. Paint gets the picture through
 * Decode, which keeps a Decoded view in decoded_ until SetPicture replaces the picture. Draw
 * stretches the file's pixels onto where their part lands in the placed whole and fills the
 * whole's rest colour around them. FillAround clips out the pixels and the shown rectangle before
 * filling. PaintedPart uses the same Placed and ScaledPart arithmetic as Paint, so it reports
 * exactly where the stored pixels go.
 */
#include "runtime/picture/background.h"

#include "runtime/system/handles.h"

namespace rt {

namespace {

void Fill(HDC dc, const RECT& area, Color color) {
    // DefaultColor uses the system button-face brush, which is not to be deleted; any other colour
    // gets a solid brush made for this one fill.
    if (color == DefaultColor) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    const UniqueBrush brush(CreateSolidBrush(color));
    FillRect(dc, &area, brush.get());
}

// Shared edges count as covered: outer {0,0,100,100} covers inner {10,10,100,50}.
bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Fills what lies in `area` but outside `picture`, and outside what already
// shows the colour: a fill of the whole screen is the dearest paint there is.
void FillAround(HDC dc, const RECT& area, const RECT& picture, Color color,
                const std::optional<SolidArea>& shown) {
    const bool alreadyShown = shown && shown->color == color;
    // The surface already shows this colour over the whole area, so there is nothing to paint.
    if (alreadyShown && Covers(shown->rect, area)) {
        return;
    }
    // SaveDC and RestoreDC bracket the excluded clip rectangles so that they do not reach later
    // drawing on the same DC; Paint's empty RECT{} excludes nothing.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    if (alreadyShown) {
        ExcludeClipRect(dc, shown->rect.left, shown->rect.top, shown->rect.right,
                        shown->rect.bottom);
    }
    Fill(dc, area, color);
    RestoreDC(dc, saved);
}

// {10,20,30,40} becomes RECT{10,20,40,60}, and PixelRectOf turns it back.
RECT RectOf(const PixelRect& r) {
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

PixelRect PixelRectOf(const RECT& r) {
    return PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Paints the whole picture into `target`, scaled when that is not its size:
// the file's pixels where they lie, within `area` the rest in its colour.
void Draw(HDC dc, const Background::Decoded& picture, const RECT& target, const RECT& area,
          const std::optional<SolidArea>& shown) {
    // With a 200x100 whole, a part at (50,25) sized 100x50 and target {0,0,400,200}, the part
    // lands at {100,50,300,150}.
    const RECT part = RectOf(ScaledPart(picture.part, picture.size, PixelRectOf(target)));
    if (picture.file) {
        const BmpView& file = *picture.file;
        // The source rectangle is the whole bitmap, read straight from the parsed view's bytes.
        StretchDIBits(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, 0, 0,
                      file.width, static_cast<int>(file.AbsHeight()), file.bits,
                      reinterpret_cast<const BITMAPINFO*>(file.info), DIB_RGB_COLORS, SRCCOPY);
    }
    RECT rest{};
    // The rest colour is filled only where the target meets the repaint area; a tile outside the
    // area gets no fill.
    if (picture.rest && IntersectRect(&rest, &area, &target)) {
        FillAround(dc, rest, part, *picture.rest, shown);
    }
}

// Where the whole picture is painted in the client area, in a mode that
// paints it once.
RECT Placed(PictureMode mode, const PictureSize& size, SIZE client) {
    // Centre may shrink the picture to fit, Stretch takes the whole client area, and TopLeft and
    // Tile keep its natural size at the origin.
    switch (mode) {
    case PictureMode::Centre:
        return RectOf(CentredPicture(size.width, size.height, client.cx, client.cy));
    case PictureMode::Stretch:
        return RECT{0, 0, client.cx, client.cy};
    default:
        return RECT{0, 0, size.width, size.height};
    }
}

void PaintTiles(HDC dc, const Background::Decoded& picture, const RECT& area,
                const std::optional<SolidArea>& shown) {
    const int w = picture.size.width;
    const int h = picture.size.height;
    // Only the tiles that meet the area to repaint are drawn.
    for (int y = area.top / h * h; y < area.bottom; y += h) {
        for (int x = area.left / w * w; x < area.right; x += w) {
            Draw(dc, picture, RECT{x, y, x + w, y + h}, area, shown);
        }
    }
}

} // namespace

void Background::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    // The old view points into the old picture's bytes, so it is dropped together with them.
    decoded_.reset();
}

const Background::Decoded* Background::Decode() {
    if (decoded_ || picture_.Empty()) {
        return decoded_ ? &*decoded_ : nullptr;
    }
    std::optional<BmpView> file;
    if (!picture_.file.Empty()) {
        file = ParseBmp(picture_.file.View());
        // A file that does not parse is not cached, so each paint tries again and only fills the
        // colour.
        if (!file) {
            return nullptr;
        }
    }
    const PixelRect filePixels{0, 0, file ? file->width : 0,
                               file ? static_cast<int>(file->AbsHeight()) : 0};
    if (const std::optional<Picture::Frame>& frame = picture_.frame) {
        // This also keeps the tile step and ScaledPart's divisor above zero.
        if (frame->size.width <= 0 || frame->size.height <= 0) {
            return nullptr;
        }
        // The part keeps the file's size and moves to the frame's offset; a frame without a file
        // has a 0x0 part, so only the rest colour is painted.
        PixelRect part = filePixels;
        part.x = frame->partX;
        part.y = frame->partY;
        decoded_ = Decoded{frame->size, file, part, frame->rest};
    } else {
        decoded_ = Decoded{{filePixels.width, filePixels.height}, file, filePixels, std::nullopt};
    }
    return &*decoded_;
}

std::optional<PixelRect> Background::TextArea() const {
    if (!picture_.frame) {
        return std::nullopt;
    }
    return picture_.frame->text;
}

std::optional<int> Background::RedrawableDpi() const {
    if (picture_.source == nullptr) {
        return std::nullopt;
    }
    return picture_.dpi;
}

Picture Background::DrawnAt(int dpi) const {
    // Dereferences source without a check: call this only when RedrawableDpi has a value.
    return picture_.source->DrawAt(dpi);
}

RECT Background::PaintedPart(SIZE client, PictureMode mode) {
    const RECT all{0, 0, client.cx, client.cy};
    const Decoded* picture = Decode();
    // Repeated tiles reach the whole client area. A tiled picture at least as large as the client
    // area is drawn once at the origin, like TopLeft.
    if (picture == nullptr || (mode == PictureMode::Tile && (picture->size.width < client.cx ||
                                                             picture->size.height < client.cy))) {
        return all;
    }
    const RECT placed = Placed(mode, picture->size, client);
    return RectOf(ScaledPart(picture->part, picture->size, PixelRectOf(placed)));
}

void Background::Paint(HDC dc, const RECT& area, SIZE client, PictureMode mode, Color color,
                       const std::optional<SolidArea>& shown) {
    const Decoded* picture = Decode();
    if (picture == nullptr) {
        FillAround(dc, area, RECT{}, color, shown);
        return;
    }
    if (mode == PictureMode::Tile) {
        // Tiles are not scaled and cover the whole area, so the background colour is not used.
        PaintTiles(dc, *picture, area, shown);
        return;
    }
    if (mode != PictureMode::TopLeft) {
        // Only Centre and Stretch can scale the picture; TopLeft and Tile draw it pixel for pixel.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr); // required after choosing HALFTONE
    }
    const RECT placed = Placed(mode, picture->size, client);
    Draw(dc, *picture, placed, area, shown);
    // Draw has filled the rest colour inside the placed picture, so this fills only outside it.
    FillAround(dc, area, placed, color, shown);
}

} // namespace rt
