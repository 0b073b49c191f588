#include "runtime/controls/canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/controls/text_layout.h"
#include "runtime/picture/bmp.h"
#include "runtime/process/fatal.h"
#include "runtime/process/memory.h"
#include "runtime/system/dpi.h"
#include "runtime/system/handles.h"
#include "runtime/system/window_class.h"
#include "runtime/text/cp936.h"

namespace rt {

namespace {

constexpr wchar_t CanvasClass[] = L"WatermarkCanvas";

// A 24-bit bottom-up DIB section that holds the part of the canvas that
// drawing can reach, `area`, its DC drawing in the canvas's own coordinates.
// Its memory holds a whole BMP file: a spare row or two below the picture,
// lowest in memory, takes the headers, so that taking a picture hands the
// memory over instead of copying the pixels. The section lives as long as
// the surface or a picture handed out of it. A surface handed over is never
// drawn on again; the next drawing goes to a copy of it.
struct Surface {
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

struct CanvasState {
    Color background;
    Color textColor = 0;
    Color textBackground = DefaultColor;
    LOGFONTW logFont{};
    UniqueFont font; // none until the size changes: the stock GUI font is used
    std::unique_ptr<Surface> surface;
    PixelRect text{}; // where the lines drawn so far stand
};

CanvasState* StateOf(HWND canvas) {
    return rt::StateOf<CanvasState>(canvas, CanvasClass);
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
    surface->dc.reset(CreateCompatibleDC(nullptr));
    if (!surface->dc) {
        ReportAllocationFailure(size);
    }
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
    surface->previousBitmap = SelectObject(dc, surface->bitmap.get());
    SetViewportOrgEx(dc, -area.x, -area.y, nullptr);
    // The spare rows are no part of the canvas: nothing is drawn there.
    const RECT all{area.x, area.y, area.x + area.width, area.y + area.height};
    IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
    // Unfilled, the surface would be black, not see-through.
    const UniqueBrush brush(CreateSolidBrush(fill));
    if (!brush) {
        ReportAllocationFailure(size);
    }
    FillRect(dc, &all, brush.get());
    return surface;
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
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

// The surface that covers `area`: the present one, or a larger one (or a
// copy of one handed over) that keeps in place what was drawn so far.
Surface* SurfaceCovering(CanvasState& state, const PixelRect& area) {
    const Surface* old = state.surface.get();
    if (old != nullptr && !old->handedOver && Covers(old->area, area)) {
        return state.surface.get();
    }
    auto surface = CreateSurface(old != nullptr ? Union(old->area, area) : area, state.background);
    if (old != nullptr) {
        const PixelRect& kept = old->area;
        BitBlt(surface->dc.get(), kept.x, kept.y, kept.width, kept.height, old->dc.get(), kept.x,
               kept.y, SRCCOPY);
    }
    state.surface = std::move(surface);
    return state.surface.get();
}

ByteString HandOver(Surface& surface) {
    GdiFlush(); // GDI may still be drawing into the bits
    WriteBmpHeader24(surface.file, static_cast<std::uint32_t>(surface.area.width),
                     static_cast<std::uint32_t>(surface.area.height));
    surface.handedOver = true;
    return ByteString::Adopt(surface.file, surface.fileSize, surface.bitmap);
}

std::unique_ptr<Surface> ScaledCopy(const Surface& source, int width, int height) {
    auto scaled = CreateSurface(PixelRect{0, 0, width, height}, 0);
    WindowDc screen(nullptr);
    const bool deep = GetDeviceCaps(screen.Get(), BITSPIXEL) > 16;
    SetStretchBltMode(scaled->dc.get(), deep ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(scaled->dc.get(), 0, 0, nullptr); // required after choosing HALFTONE
    const PixelRect& from = source.area;
    StretchBlt(scaled->dc.get(), 0, 0, width, height, source.dc.get(), from.x, from.y, from.width,
               from.height, SRCCOPY);
    return scaled;
}

// The text's lines as the font draws them, measured in a DC of their own.
std::vector<PlacedLine> MeasuredLines(HFONT font, std::string_view text, int y) {
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    SelectedObject selected(dc.get(), font);
    return PlaceLines(text, y, [&dc](std::string_view piece) {
        const std::wstring wide = WideFromText(piece);
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
        return TextExtent{static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
    });
}

LRESULT HandleCanvasMessage(HWND canvas, CanvasState& state, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope paint(canvas);
        const UniqueBrush brush(CreateSolidBrush(state.background));
        FillRect(paint.Dc(), &paint.Area(), brush.get());
        return 0;
    }
    default:
        return DefWindowProcW(canvas, message, wParam, lParam);
    }
}

} // namespace

HWND CreateCanvas(HWND parent, const ControlData& data, const Geometry& at) {
    auto state = std::make_unique<CanvasState>();
    state->background = data.color;
    GetObjectW(StockGuiFont(), sizeof state->logFont, &state->logFont);
    return CreateStatefulWindow<CanvasState, HandleCanvasMessage>(
        CanvasClass, 0, std::move(state), L"",
        {0, ControlStyle, at.left, at.top, at.width, at.height, parent});
}

void SetCanvasTextColor(HWND canvas, Color color) {
    if (CanvasState* state = StateOf(canvas)) {
        state->textColor = color;
    }
}

void SetCanvasFontSize(HWND canvas, int points) {
    CanvasState* state = StateOf(canvas);
    if (state == nullptr) {
        return;
    }
    // The DPI of the screen under the canvas's top-left corner, where the
    // text starts, so that the text is drawn at that screen's scale and never
    // stretched. A screen-sized canvas put anywhere but at the origin lies
    // across several monitors, and the one holding most of it is seldom the
    // one the text is on.
    POINT origin{0, 0};
    ClientToScreen(canvas, &origin);
    LOGFONTW& font = state->logFont;
    font.lfHeight = CanvasFontHeight(points, PointDpi(origin));
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    state->font.reset(CreateFontIndirectW(&font));
}

void WriteCanvasText(HWND canvas, int x, int y, std::string_view text) {
    CanvasState* state = StateOf(canvas);
    if (state == nullptr || text.empty()) {
        return;
    }
    HFONT font = state->font ? state->font.get() : StockGuiFont();
    const std::vector<PlacedLine> lines = MeasuredLines(font, text, y);
    const SIZE client = ClientSize(canvas);
    const PixelRect area = InkedArea(lines, x, client.cx, client.cy);
    if (area.width == 0) {
        return; // none of it would show
    }
    const PixelRect cells = TextArea(lines, x, client.cx, client.cy);
    if (cells.width > 0) {
        state->text = state->text.width > 0 ? Union(state->text, cells) : cells;
    }
    HDC dc = SurfaceCovering(*state, area)->dc.get();
    SelectedObject selected(dc, font);
    SetTextColor(dc, state->textColor);
    if (state->textBackground == DefaultColor) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, state->textBackground);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (const PlacedLine& line : lines) {
        const std::wstring wide = WideFromText(text.substr(line.begin, line.length));
        TextOutW(dc, x, line.y, wide.c_str(), static_cast<int>(wide.size()));
    }
}

Picture TakeCanvasPicture(HWND canvas, int width, int height) {
    CanvasState* state = StateOf(canvas);
    if (state == nullptr) {
        return {};
    }
    const SIZE client = ClientSize(canvas);
    const std::optional<PictureSize> size =
        CapturedPictureSize(width, height, client.cx, client.cy);
    if (!size) {
        return {};
    }
    Picture picture;
    const PictureSize whole{client.cx, client.cy};
    const PixelRect target{0, 0, size->width, size->height};
    picture.frame = Picture::Frame{*size, 0, 0, state->background,
                                   state->text.width > 0 ? ScaledPart(state->text, whole, target)
                                                         : PixelRect{}};
    Surface* surface = state->surface.get();
    if (surface == nullptr) {
        return picture; // nothing drawn: every pixel is the background
    }
    const PixelRect part = ScaledPart(surface->area, whole, target);
    picture.frame->partX = part.x;
    picture.frame->partY = part.y;
    if (part.width == surface->area.width && part.height == surface->area.height) {
        picture.file = HandOver(*surface);
    } else if (part.width > 0 && part.height > 0) {
        picture.file = HandOver(*ScaledCopy(*surface, part.width, part.height));
    }
    return picture;
}

} // namespace rt
