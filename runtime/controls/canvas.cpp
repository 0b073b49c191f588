#include "runtime/controls/canvas.h"

#include <memory>

#include "runtime/controls/canvas_drawing.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/text_layout.h"
#include "runtime/system/dpi.h"
#include "runtime/system/handles.h"
#include "runtime/system/required_call.h"
#include "runtime/system/window_class.h"

namespace rt {

namespace {

constexpr wchar_t CanvasClass[] = L"WatermarkCanvas";

struct CanvasState {
    explicit CanvasState(Color background) : background(background), drawing(background) {}

    Color background;
    Color textColor = 0;
    Color textBackground = DefaultColor;
    CanvasFont font;
    int dpi = 0; // the display scale the font was sized at; 0 before
    CanvasDrawing drawing;
};

CanvasState* StateOf(HWND canvas) {
    return rt::StateOf<CanvasState>(canvas, CanvasClass);
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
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
    auto state = std::make_unique<CanvasState>(data.color);
    // The members the canvas font starts from; without them its text would
    // be drawn in whatever face the system picks for an empty name.
    LOGFONTW& members = state->font.members;
    Required(L"GetObjectW", 0,
             [&] { return GetObjectW(StockGuiFont(), sizeof members, &members); });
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
    state->font.points = points;
    state->dpi = PointDpi(origin);
}

void WriteCanvasText(HWND canvas, int x, int y, std::string_view text) {
    CanvasState* state = StateOf(canvas);
    if (state == nullptr || text.empty()) {
        return;
    }
    state->drawing.Write(TextWrite{x, y, std::string(text), state->textColor, state->textBackground,
                                   state->font, ClientSize(canvas)},
                         state->dpi);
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
    return state->drawing.Take(client, *size, state->dpi);
}

std::optional<Color> ShownBackground(HWND canvas) {
    const CanvasState* state = StateOf(canvas);
    if (state == nullptr || !IsWindowVisible(canvas) || GetUpdateRect(canvas, nullptr, FALSE)) {
        return std::nullopt;
    }
    return state->background;
}

} // namespace rt
