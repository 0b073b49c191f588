#include "runtime/controls/canvas_drawing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "runtime/controls/controls.h"
#include "runtime/controls/text_layout.h"
#include "runtime/picture/bmp.h"
#include "runtime/process/fatal.h"
#include "runtime/process/memory.h"
#include "runtime/system/handles.h"
#include "runtime/system/required_call.h"
#include "runtime/text/cp936.h"

namespace rt {

// A 24-bit bottom-up DIB section that holds the part of the canvas that
// drawing can reach, `area`, its DC drawing in the canvas's own coordinates.
// Its memory holds a whole BMP file: a spare row or two below the picture,
// lowest in memory, takes the headers, so that taking a picture hands the
// memory over instead of copying the pixels. The section lives as long as
// the surface or a picture handed out of it. A surface handed over is never
// drawn on again; the next drawing goes to a copy of it.
struct CanvasDrawing::Surface {
    UniqueDc dc;
    SharedBitmap bitmap;
    HGDIOBJ previousBitmap = nullptr;
    std::uint8_t* file = nullptr; // the headers, then the rows
    std::uint32_t fileSize = 0;
    bool handedOver = false;
    PixelRect area{};

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() {
        if (previousBitmap != nullptr) {
            SelectObject(dc.get(), previousBitmap);
        }
    }
};

namespace {

using Surface = CanvasDrawing::Surface;

// A memory DC for the screen, which measuring and every surface draw in.
HDC MemoryDc() {
    return Required(L"CreateCompatibleDC", HDC{}, [] { return CreateCompatibleDC(nullptr); });
}

// The object selected into the DC for the scope.
SelectedObject Selection(HDC dc, HGDIOBJ object) {
    return SelectedObject(dc, SelectedObject::Made{Required(L"SelectObject", HGDIOBJ{}, [=] {
                              return SelectObject(dc, object);
                          })});
}

std::unique_ptr<Surface> CreateSurface(const PixelRect& area, Color fill) {
    const auto w = static_cast<std::uint32_t>(area.width);
    const auto h = static_cast<std::uint32_t>(area.height);
    const std::uint64_t stride = BmpRowStride24(w);
    const std::uint64_t spareRows = (BmpHeaderSize + stride - 1) / stride;
    const std::uint64_t size = (h + spareRows) * stride;
    const std::optional<std::uint32_t> fileSize = BmpFileSize24(w, h);
    // Without its surface the canvas has no picture, and the overlay would
    // cover the screen with its plain background: memory that cannot be had
    // ends the program with its report, as everywhere else.
    if (!fileSize || h + spareRows > std::numeric_limits<int>::max() ||
        size > std::numeric_limits<std::size_t>::max() ||
        !AllocationAllowed(static_cast<std::size_t>(size))) {
        ReportAllocationFailure(size);
    }
    auto surface = std::make_unique<Surface>();
    surface->dc.reset(MemoryDc());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = area.width;
    info.bmiHeader.biHeight = static_cast<LONG>(h + spareRows);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(
        CreateDIBSection(surface->dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        ReportAllocationFailure(size);
    }
    surface->bitmap = ShareBitmap(std::move(bitmap));
    surface->file = static_cast<std::uint8_t*>(bits) + spareRows * stride - BmpHeaderSize;
    surface->fileSize = *fileSize;
    surface->area = area;
    HDC dc = surface->dc.get();
    surface->previousBitmap = Required(L"SelectObject", HGDIOBJ{},
                                       [&] { return SelectObject(dc, surface->bitmap.get()); });
    Required(L"SetViewportOrgEx", FALSE,
             [&] { return SetViewportOrgEx(dc, -area.x, -area.y, nullptr); });
    // The spare rows are no part of the canvas: nothing is drawn there. Were
    // the clip lost, ink would only reach the spare rows, whose bytes the
    // picture's header overwrites or leaves out, so it goes unchecked.
    const RECT all{area.x, area.y, area.x + area.width, area.y + area.height};
    IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
    // Unfilled, the surface would be black, not see-through.
    const UniqueBrush brush(
        Required(L"CreateSolidBrush", HBRUSH{}, [fill] { return CreateSolidBrush(fill); }));
    Required(L"FillRect", 0, [&] { return FillRect(dc, &all, brush.get()); });
    return surface;
}

bool Covers(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y &&
           std::int64_t{outer.x} + outer.width >= std::int64_t{inner.x} + inner.width &&
           std::int64_t{outer.y} + outer.height >= std::int64_t{inner.y} + inner.height;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PixelRect{left, top, right - left, bottom - top};
}

ByteString HandOver(Surface& surface) {
    Required(L"GdiFlush", FALSE, GdiFlush); // GDI may still be drawing into the bits
    WriteBmpHeader24(surface.file, static_cast<std::uint32_t>(surface.area.width),
                     static_cast<std::uint32_t>(surface.area.height));
    surface.handedOver = true;
    return ByteString::Adopt(surface.file, surface.fileSize, surface.bitmap);
}

std::unique_ptr<Surface> ScaledCopy(const Surface& source, int width, int height) {
    auto scaled = CreateSurface(PixelRect{0, 0, width, height}, 0);
    HDC dc = scaled->dc.get();
    const WindowDc screen(nullptr);
    const bool deep =
        Required(L"GetDeviceCaps", 0, [&] { return GetDeviceCaps(screen.Get(), BITSPIXEL); }) > 16;
    Required(L"SetStretchBltMode", 0,
             [&] { return SetStretchBltMode(dc, deep ? HALFTONE : COLORONCOLOR); });
    // HALFTONE wants the brush origin set after it.
    Required(L"SetBrushOrgEx", FALSE, [dc] { return SetBrushOrgEx(dc, 0, 0, nullptr); });
    const PixelRect& from = source.area;
    Required(L"StretchBlt", FALSE, [&] {
        return StretchBlt(dc, 0, 0, width, height, source.dc.get(), from.x, from.y, from.width,
                          from.height, SRCCOPY);
    });
    return scaled;
}

// The font a text is drawn in at `dpi`; none for the stock GUI font.
UniqueFont FontAt(const CanvasFont& font, int dpi) {
    if (!font.points) {
        return nullptr;
    }
    LOGFONTW members = font.members;
    members.lfHeight = CanvasFontHeight(*font.points, dpi);
    members.lfCharSet = DEFAULT_CHARSET;
    members.lfOutPrecision = OUT_DEFAULT_PRECIS;
    members.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    members.lfQuality = PROOF_QUALITY;
    members.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    return UniqueFont(
        Required(L"CreateFontIndirectW", HFONT{}, [&] { return CreateFontIndirectW(&members); }));
}

// The text's lines as the font draws them, measured in a DC of their own.
std::vector<PlacedLine> MeasuredLines(HFONT font, std::string_view text, int y) {
    const UniqueDc dc(MemoryDc());
    const SelectedObject selected = Selection(dc.get(), font);
    return PlaceLines(text, y, [&dc](std::string_view piece) {
        const std::wstring wide = WideFromText(piece);
        SIZE extent{};
        Required(L"GetTextExtentPoint32W", FALSE, [&] {
            return GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()),
                                         &extent);
        });
        return TextExtent{static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
    });
}

void DrawLines(HDC dc, HFONT font, const TextWrite& write, const std::vector<PlacedLine>& lines) {
    const SelectedObject selected = Selection(dc, font);
    Required(L"SetTextColor", CLR_INVALID, [&] { return SetTextColor(dc, write.color); });
    const bool transparent = write.background == DefaultColor;
    Required(L"SetBkMode", 0, [&] { return SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE); });
    if (!transparent) {
        Required(L"SetBkColor", CLR_INVALID, [&] { return SetBkColor(dc, write.background); });
    }
    Required(L"SetTextAlign", static_cast<UINT>(GDI_ERROR),
             [dc] { return SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP); });
    const std::string_view text = write.text;
    for (const PlacedLine& line : lines) {
        const std::wstring wide = WideFromText(text.substr(line.begin, line.length));
        Required(L"TextOutW", FALSE, [&] {
            return TextOutW(dc, write.x, line.y, wide.c_str(), static_cast<int>(wide.size()));
        });
    }
}

// A canvas's writes, which draw its picture again at any display scale.
class Redrawing final : public PictureSource {
  public:
    Redrawing(Color background, std::vector<TextWrite> writes, SIZE client, PictureSize size)
        : background_(background), writes_(std::move(writes)), client_(client), size_(size) {}

    Picture DrawAt(int dpi) const override {
        CanvasDrawing drawing(background_);
        for (const TextWrite& write : writes_) {
            drawing.Write(write, dpi);
        }
        return drawing.Take(client_, size_, dpi);
    }

  private:
    Color background_;
    std::vector<TextWrite> writes_;
    SIZE client_;
    PictureSize size_;
};

} // namespace

CanvasDrawing::CanvasDrawing(Color background) : background_(background) {}

CanvasDrawing::~CanvasDrawing() = default;

// The surface that covers `area`: the present one, or a larger one (or a
// copy of one handed over) that keeps in place what was drawn so far.
Surface* CanvasDrawing::SurfaceCovering(const PixelRect& area) {
    const Surface* old = surface_.get();
    if (old != nullptr && !old->handedOver && Covers(old->area, area)) {
        return surface_.get();
    }
    auto surface = CreateSurface(old != nullptr ? Union(old->area, area) : area, background_);
    if (old != nullptr) {
        const PixelRect& kept = old->area;
        Required(L"BitBlt", FALSE, [&] {
            return BitBlt(surface->dc.get(), kept.x, kept.y, kept.width, kept.height, old->dc.get(),
                          kept.x, kept.y, SRCCOPY);
        });
    }
    surface_ = std::move(surface);
    return surface_.get();
}

void CanvasDrawing::Write(TextWrite write, int dpi) {
    const UniqueFont made = FontAt(write.font, dpi);
    HFONT font = made ? made.get() : StockGuiFont();
    const std::vector<PlacedLine> lines = MeasuredLines(font, write.text, write.y);
    const PixelRect area = InkedArea(lines, write.x, write.canvas.cx, write.canvas.cy);
    // A text none of which would show is kept all the same: at a larger
    // scale it may reach the canvas.
    if (area.width > 0) {
        const PixelRect cells = TextArea(lines, write.x, write.canvas.cx, write.canvas.cy);
        if (cells.width > 0) {
            text_ = text_.width > 0 ? Union(text_, cells) : cells;
        }
        DrawLines(SurfaceCovering(area)->dc.get(), font, write, lines);
    }
    writes_.push_back(std::move(write));
}

Picture CanvasDrawing::Take(SIZE client, PictureSize size, int dpi) {
    Picture picture;
    const PictureSize whole{client.cx, client.cy};
    const PixelRect target{0, 0, size.width, size.height};
    picture.frame = Picture::Frame{
        size, 0, 0, background_, text_.width > 0 ? ScaledPart(text_, whole, target) : PixelRect{}};
    if (dpi > 0) {
        picture.dpi = dpi;
        picture.source = std::make_shared<Redrawing>(background_, writes_, client, size);
    }
    if (surface_ == nullptr) {
        return picture; // nothing drawn: every pixel is the background
    }
    const PixelRect part = ScaledPart(surface_->area, whole, target);
    picture.frame->partX = part.x;
    picture.frame->partY = part.y;
    if (part.width == surface_->area.width && part.height == surface_->area.height) {
        picture.file = HandOver(*surface_);
    } else if (part.width > 0 && part.height > 0) {
        picture.file = HandOver(*ScaledCopy(*surface_, part.width, part.height));
    }
    return picture;
}

} // namespace rt
