#include "runtime/controls/canvas.h"

#include <cstring>
#include <limits>
#include <memory>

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

// A 24-bit bottom-up DIB section whose memory holds a whole BMP file: a spare
// row or two below the picture, lowest in memory, takes the headers, so that
// taking a picture hands the memory over instead of copying a screenful of
// pixels. The section lives as long as the surface or a picture handed out
// of it. A surface handed over is never drawn on again; the next drawing
// goes to a copy of it.
struct Surface {
    UniqueDc dc;
    SharedBitmap bitmap;
    HGDIOBJ previousBitmap = nullptr;
    std::uint8_t* file = nullptr; // the headers, then the rows
    std::uint32_t fileSize = 0;
    bool handedOver = false;
    int width = 0;
    int height = 0;

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() {
        if (previousBitmap != nullptr) {
            SelectObject(dc.get(), previousBitmap);
        }
    }
    std::uint8_t* Rows() const { return file + BmpHeaderSize; }
};

struct CanvasState {
    Color background;
    Color textColor = 0;
    Color textBackground = DefaultColor;
    LOGFONTW logFont{};
    UniqueFont font; // none until the size changes: the stock GUI font is used
    std::unique_ptr<Surface> surface;
};

CanvasState* StateOf(HWND canvas) {
    return rt::StateOf<CanvasState>(canvas, CanvasClass);
}

std::unique_ptr<Surface> CreateSurface(int width, int height, Color fill) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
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
    info.bmiHeader.biWidth = width;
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
    surface->width = width;
    surface->height = height;
    surface->previousBitmap = SelectObject(surface->dc.get(), surface->bitmap.get());
    // The spare rows are no part of the canvas: nothing is drawn there.
    IntersectClipRect(surface->dc.get(), 0, 0, width, height);
    // Unfilled, the surface would be black, not see-through.
    const UniqueBrush brush(CreateSolidBrush(fill));
    if (!brush) {
        ReportAllocationFailure(size);
    }
    const RECT all{0, 0, width, height};
    FillRect(surface->dc.get(), &all, brush.get());
    return surface;
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

std::unique_ptr<Surface> CopyOf(const Surface& spent) {
    auto copy = CreateSurface(spent.width, spent.height, 0);
    if (copy) {
        GdiFlush();
        std::memcpy(copy->Rows(), spent.Rows(), spent.fileSize - BmpHeaderSize);
    }
    return copy;
}

// The surface is made when it is first needed, at the client size of that moment.
Surface* SurfaceOf(HWND canvas, CanvasState& state) {
    if (!state.surface) {
        const SIZE size = ClientSize(canvas);
        state.surface = CreateSurface(size.cx, size.cy, state.background);
    } else if (state.surface->handedOver) {
        state.surface = CopyOf(*state.surface);
    }
    return state.surface.get();
}

ByteString HandOver(Surface& surface) {
    GdiFlush(); // GDI may still be drawing into the bits
    WriteBmpHeader24(surface.file, static_cast<std::uint32_t>(surface.width),
                     static_cast<std::uint32_t>(surface.height));
    surface.handedOver = true;
    return ByteString::Adopt(surface.file, surface.fileSize, surface.bitmap);
}

std::unique_ptr<Surface> ScaledCopy(const Surface& source, int width, int height) {
    auto scaled = CreateSurface(width, height, 0);
    if (!scaled) {
        return nullptr;
    }
    WindowDc screen(nullptr);
    const bool deep = GetDeviceCaps(screen.Get(), BITSPIXEL) > 16;
    SetStretchBltMode(scaled->dc.get(), deep ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(scaled->dc.get(), 0, 0, nullptr); // required after choosing HALFTONE
    StretchBlt(scaled->dc.get(), 0, 0, width, height, source.dc.get(), 0, 0, source.width,
               source.height, SRCCOPY);
    return scaled;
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
        {0, WS_CHILD | WS_VISIBLE, at.left, at.top, at.width, at.height, parent});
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
    Surface* surface = SurfaceOf(canvas, *state);
    if (surface == nullptr) {
        return;
    }
    HDC dc = surface->dc.get();
    SelectedObject font(dc, state->font ? state->font.get() : StockGuiFont());
    SetTextColor(dc, state->textColor);
    if (state->textBackground == DefaultColor) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, state->textBackground);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const auto lineHeight = [dc](std::string_view piece) {
        const std::wstring wide = WideFromText(piece);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cy);
    };
    for (const PlacedLine& line : PlaceLines(text, y, lineHeight)) {
        const std::wstring wide = WideFromText(text.substr(line.begin, line.length));
        TextOutW(dc, x, line.y, wide.c_str(), static_cast<int>(wide.size()));
    }
}

ByteString TakeCanvasPicture(HWND canvas, int width, int height) {
    CanvasState* state = StateOf(canvas);
    if (state == nullptr) {
        return {};
    }
    const SIZE client = ClientSize(canvas);
    const std::optional<PictureSize> size =
        CapturedPictureSize(width, height, client.cx, client.cy);
    Surface* surface = size ? SurfaceOf(canvas, *state) : nullptr;
    if (surface == nullptr) {
        return {};
    }
    if (size->width == surface->width && size->height == surface->height) {
        return HandOver(*surface);
    }
    const std::unique_ptr<Surface> scaled = ScaledCopy(*surface, size->width, size->height);
    return scaled ? HandOver(*scaled) : ByteString();
}

} // namespace rt
