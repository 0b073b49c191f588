/*
 * A drop-down colour palette for a picker window: a bordered popup with a grid of colour cells and
 * an "other colour" entry below it, laid out for a given DPI. OpenPalette creates the window with
 * a Palette state that HandlePaletteMessage receives on every message. Mouse and arrow keys move
 * the highlight, and Enter or a click reports the choice to the picker by message. Losing the
 * activation, Escape or closing report a dismissal, and the picker is the one that closes the
 * window. Screen readers see the items through PaletteAnswers, which looks up the same state by
 * window class.
 */
#include "runtime/controls/color_palette.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "runtime/access/accessible.h"
#include "runtime/controls/color_words.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/system/window_class.h"

namespace rt {

namespace {

// The class the palette window is created with, and the one StateOf is given to find the palette's
// state from a window handle.
constexpr wchar_t PaletteClass[] = L"rt.ColorPalette";
// Drawn on the entry and given as its accessible name.
constexpr wchar_t OtherColorText[] = L"其它颜色...";

constexpr int Columns = 8;
constexpr int Rows = 5;
// Item i of the grid stands at row i / Columns and column i % Columns: item 13 is row 1, column 5.
constexpr int CellCount = Columns * Rows;
// The "other colour" entry is the item after the last cell, so that one index
// walks the whole palette.
constexpr int OtherColor = CellCount;

// Indexed by item number, row after row. ItemOf searches this with std::find, so a colour listed
// twice would always map to its first cell.
constexpr std::array<COLORREF, CellCount> CellColors = {
    RGB(0x00, 0x00, 0x00), RGB(0x99, 0x33, 0x00), RGB(0x33, 0x33, 0x00), RGB(0x00, 0x33, 0x00),
    RGB(0x00, 0x33, 0x66), RGB(0x00, 0x00, 0x80), RGB(0x33, 0x33, 0x99), RGB(0x33, 0x33, 0x33),
    RGB(0x80, 0x00, 0x00), RGB(0xFF, 0x66, 0x00), RGB(0x80, 0x80, 0x00), RGB(0x00, 0x80, 0x00),
    RGB(0x00, 0x80, 0x80), RGB(0x00, 0x00, 0xFF), RGB(0x66, 0x66, 0x99), RGB(0x80, 0x80, 0x80),
    RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0x99, 0x00), RGB(0x99, 0xCC, 0x00), RGB(0x33, 0x99, 0x66),
    RGB(0x33, 0xCC, 0xCC), RGB(0x33, 0x66, 0xFF), RGB(0x80, 0x00, 0x80), RGB(0x96, 0x96, 0x96),
    RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0xCC, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0xFF, 0x00),
    RGB(0x00, 0xFF, 0xFF), RGB(0x00, 0xCC, 0xFF), RGB(0x99, 0x33, 0x66), RGB(0xC0, 0xC0, 0xC0),
    RGB(0xFF, 0x99, 0xCC), RGB(0xFF, 0xCC, 0x99), RGB(0xFF, 0xFF, 0x99), RGB(0xCC, 0xFF, 0xCC),
    RGB(0xCC, 0xFF, 0xFF), RGB(0x99, 0xCC, 0xFF), RGB(0xCC, 0x99, 0xFF), RGB(0xFF, 0xFF, 0xFF),
};

// The layout in client pixels, declared at 96 dpi and scaled like the form.
struct Layout {
    int margin;
    int pitch;
    int swatchInset;
    int gridBottom;
    int separator;
    int otherTop;
    int otherHeight;
    int width;
    int height;
};

// With the values as declared (margin 4, pitch 20, gaps 2 and 6, entry 22), gridBottom is 4 + 5 ×
// 20 = 104, separator 106, otherTop 110, width 2 × 4 + 8 × 20 = 168 and height 110 + 22 + 4 = 136.
Layout LayoutAtDpi(int dpi) {
    Layout at{};
    at.margin = ScaleToDpi(4, dpi);
    at.pitch = ScaleToDpi(20, dpi);
    at.swatchInset = ScaleToDpi(3, dpi);
    at.gridBottom = at.margin + Rows * at.pitch;
    at.separator = at.gridBottom + ScaleToDpi(2, dpi);
    at.otherTop = at.gridBottom + ScaleToDpi(6, dpi);
    at.otherHeight = ScaleToDpi(22, dpi);
    at.width = 2 * at.margin + Columns * at.pitch;
    at.height = at.otherTop + at.otherHeight + at.margin;
    return at;
}

// OpenPalette sizes the frame with these same styles, so that the client area matches the layout
// exactly.
constexpr DWORD PaletteStyle = WS_POPUP | WS_BORDER;
constexpr DWORD PaletteExStyle = WS_EX_TOOLWINDOW;

// Owned by the palette window once created. Its highlight is an item from 0 to OtherColor, and it
// starts on the item of the current colour.
struct Palette {
    HWND picker;
    COLORREF current;
    Layout layout;
    HFONT font;
    int highlight;
    int column; // of the last highlighted cell, for Up from the entry below the grid
};

// The stock DC brush takes its colour from the DC, so no brush has to be created or deleted for
// each cell.
HBRUSH DcBrush(HDC dc, COLORREF color) {
    SetDCBrushColor(dc, color);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

// At the declared values, item 9 (row 1, column 1) gives left = top = 4 + 20 = 24, with its right
// and bottom edges at 44.
RECT ItemRect(const Layout& at, int item) {
    if (item == OtherColor) {
        return {at.margin, at.otherTop, at.width - at.margin, at.otherTop + at.otherHeight};
    }
    const int left = at.margin + item % Columns * at.pitch;
    const int top = at.margin + item / Columns * at.pitch;
    return {left, top, left + at.pitch, top + at.pitch};
}

// PtInRect leaves out the right and bottom edges, so a point on the line between two cells belongs
// to the later one. A point in the margins or around the separator gives -1.
int ItemAt(const Layout& at, POINT point) {
    for (int item = 0; item <= OtherColor; ++item) {
        const RECT area = ItemRect(at, item);
        if (PtInRect(&area, point)) {
            return item;
        }
    }
    return -1;
}

// A colour that no cell has maps to the "other colour" entry, the one that can show it.
int ItemOf(COLORREF color) {
    // A colour that is not found yields the end iterator, whose distance from the beginning is
    // CellCount, the same number as OtherColor.
    const auto cell = std::find(CellColors.begin(), CellColors.end(), color);
    return static_cast<int>(cell - CellColors.begin());
}

// To a screen reader the palette is a list of its items, the cells and then
// the entry, numbered from 1; the item with the focus is the highlighted one.
class PaletteAnswers final : public AccessibleAnswers {
  public:
    // Child ids are items plus 1. For the list itself this returns false and gives no name.
    bool Name(HWND, LONG child, std::wstring& name) const override {
        if (child == CHILDID_SELF) {
            return false;
        }
        const int item = static_cast<int>(child) - 1;
        name = item == OtherColor ? OtherColorText : ColorWords(CellColors[item]);
        return true;
    }
    LONG Role(HWND, LONG child) const override {
        return child == CHILDID_SELF ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    }
    LONG ItemCount(HWND) const override { return OtherColor + 1; }
    // The selected item is the one of the current colour, so a colour outside the grid marks the
    // entry as selected.
    LONG ItemState(HWND window, LONG child) const override {
        LONG state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        const Palette* palette = StateOf<Palette>(window, PaletteClass);
        const int item = static_cast<int>(child) - 1;
        if (palette != nullptr && item == ItemOf(palette->current)) {
            state |= STATE_SYSTEM_SELECTED;
        }
        if (child == FocusedItem(window)) {
            state |= STATE_SYSTEM_FOCUSED;
        }
        return state;
    }
    RECT ItemArea(HWND window, LONG child) const override {
        const Palette* palette = StateOf<Palette>(window, PaletteClass);
        return palette != nullptr ? ItemRect(palette->layout, static_cast<int>(child) - 1) : RECT{};
    }
    LONG HitItem(HWND window, POINT client) const override {
        const Palette* palette = StateOf<Palette>(window, PaletteClass);
        // ItemAt gives -1 off every item, which turns into 0, the list itself.
        return palette != nullptr ? ItemAt(palette->layout, client) + 1 : 0;
    }
    LONG FocusedItem(HWND window) const override {
        const Palette* palette = StateOf<Palette>(window, PaletteClass);
        return palette != nullptr && GetFocus() == window ? palette->highlight + 1 : 0;
    }
};

// A single instance serves every palette: it keeps nothing of its own and looks up each window's
// state on every call.
const PaletteAnswers g_paletteAnswers{};

// Tells screen readers which item now has the focus.
void AnnounceHighlight(HWND window, const Palette& palette) {
    // Only when focused, the same condition under which FocusedItem reports an item.
    if (GetFocus() == window) {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, palette.highlight + 1);
    }
}

// Steps in this order: the highlight fill, a frame for the current colour, then the shadow frame
// inset by swatchInset, then the colour fill one pixel further in, so that the shadow frame stays
// visible.
void DrawCell(HDC dc, int item, const Palette& palette) {
    RECT cell = ItemRect(palette.layout, item);
    if (item == palette.highlight) {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (CellColors[item] == palette.current) {
        FrameRect(dc, &cell, GetSysColorBrush(COLOR_MENUTEXT));
    }
    InflateRect(&cell, -palette.layout.swatchInset, -palette.layout.swatchInset);
    FrameRect(dc, &cell, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&cell, -1, -1);
    FillRect(dc, &cell, DcBrush(dc, CellColors[item]));
}

void DrawOtherColor(HDC dc, const Palette& palette) {
    const bool highlighted = palette.highlight == OtherColor;
    RECT entry = ItemRect(palette.layout, OtherColor);
    FillRect(dc, &entry, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU));
    // The font belongs to the caller and is only selected for this scope.
    const SelectedObject font(dc, palette.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    DrawTextW(dc, OtherColorText, -1, &entry, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The whole client area is filled again, since SetHighlight invalidates without erasing.
void Paint(HWND window, const Palette& palette) {
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    for (int item = 0; item < CellCount; ++item) {
        DrawCell(dc, item, palette);
    }
    const Layout& at = palette.layout;
    // A two-pixel band whose top edge DrawEdge etches.
    RECT separator{at.margin, at.separator, at.width - at.margin, at.separator + 2};
    DrawEdge(dc, &separator, EDGE_ETCHED, BF_TOP);
    DrawOtherColor(dc, palette);
}

// Below the picker with the left edges aligned; above it when the work area has
// no room below.
POINT PalettePosition(HWND picker, SIZE size) {
    // For example, a picker whose bottom edge plus the palette's height passes the work area's
    // bottom gets the palette above it. After that, x is held inside the work area, and y is kept
    // from going above its top.
    RECT anchor;
    GetWindowRect(picker, &anchor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    POINT at{anchor.left, anchor.bottom};
    if (at.y + size.cy > work.bottom) {
        at.y = anchor.top - size.cy;
    }
    at.x = std::max(std::min(at.x, work.right - size.cx), work.left);
    at.y = std::max(at.y, work.top);
    return at;
}

// From the entry, Up returns to the bottom row at the remembered column: with column 3 that is 4 ×
// 8 + 3 = 35. Left and Right stop at the row's ends instead of wrapping. Down from the bottom row
// goes to the entry, and keys other than the four arrows leave the item unchanged.
int MoveHighlight(int item, WPARAM key, int column) {
    if (item == OtherColor) {
        return key == VK_UP ? (Rows - 1) * Columns + column : item;
    }
    const int row = item / Columns;
    switch (key) {
    case VK_LEFT:
        return item % Columns > 0 ? item - 1 : item;
    case VK_RIGHT:
        return item % Columns < Columns - 1 ? item + 1 : item;
    case VK_UP:
        return row > 0 ? item - Columns : item;
    case VK_DOWN:
        return row < Rows - 1 ? item + Columns : OtherColor;
    }
    return item;
}

// Only the old and new items are repainted. The column is updated only for cells, so the entry
// keeps the column of the last cell that was highlighted.
void SetHighlight(HWND window, Palette& palette, int item) {
    if (item == palette.highlight) {
        return;
    }
    const RECT previous = ItemRect(palette.layout, palette.highlight);
    InvalidateRect(window, &previous, FALSE);
    palette.highlight = item;
    if (item < CellCount) {
        palette.column = item % Columns;
    }
    const RECT next = ItemRect(palette.layout, item);
    InvalidateRect(window, &next, FALSE);
    AnnounceHighlight(window, palette);
}

// Tells the picker, which closes the palette: nothing may touch the palette
// after this call.
void Choose(const Palette& palette, int item) {
    if (item == OtherColor) {
        SendMessageW(palette.picker, PaletteWantsOtherColor, 0, 0);
    } else {
        SendMessageW(palette.picker, PaletteChoseColor, CellColors[item], 0);
    }
}

LRESULT OnKey(HWND window, Palette& palette, WPARAM key, LPARAM flags) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        SetHighlight(window, palette, MoveHighlight(palette.highlight, key, palette.column));
        return 0;
    case VK_RETURN:
        // A repeat is the key that opened the palette still held down.
        if ((HIWORD(flags) & KF_REPEAT) == 0) {
            Choose(palette, palette.highlight);
        }
        return 0;
    case VK_ESCAPE:
        SendMessageW(palette.picker, PaletteDismissed, TRUE, 0);
        return 0;
    }
    // Keys the palette does not handle go to the default window procedure.
    return DefWindowProcW(window, WM_KEYDOWN, key, flags);
}

POINT PointOf(LPARAM lParam) {
    // The casts to short keep coordinates left of or above the client area negative instead of
    // turning them into large values.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT HandlePaletteMessage(HWND window, Palette& palette, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        return OnKey(window, palette, wParam, lParam);
    case WM_MOUSEMOVE:
        // Moving over the margins or the separator leaves the highlight where it was.
        if (const int item = ItemAt(palette.layout, PointOf(lParam)); item >= 0) {
            SetHighlight(window, palette, item);
        }
        return 0;
    case WM_LBUTTONUP:
        if (const int item = ItemAt(palette.layout, PointOf(lParam)); item >= 0) {
            Choose(palette, item);
        }
        return 0;
    case WM_PAINT:
        Paint(window, palette);
        return 0;
    case WM_SETFOCUS:
        // The system has announced the palette itself; the item follows.
        AnnounceHighlight(window, palette);
        return 0;
    case WM_ACTIVATE:
        // Destroying a window while the system is still switching the
        // activation away from it is asking for trouble; the palette closes
        // once the switch is over, unless it got the activation back meanwhile.
        if (LOWORD(wParam) == WA_INACTIVE) {
            PostMessageW(window, PaletteDismissLater, 0, 0);
        }
        // Breaks instead of returning, so that the default procedure also sees the activation
        // change.
        break;
    case PaletteDismissLater:
        if (GetActiveWindow() != window) {
            SendMessageW(palette.picker, PaletteDismissed, FALSE, 0);
        }
        return 0;
    case WM_CLOSE:
        SendMessageW(palette.picker, PaletteDismissed, TRUE, 0);
        return 0;
    // Tells the picker which window is going away, and still lets the default procedure finish the
    // destruction.
    case WM_NCDESTROY:
        SendMessageW(palette.picker, PaletteDestroyed, reinterpret_cast<WPARAM>(window), 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

UniqueWindow OpenPalette(HWND picker, COLORREF current, int dpi, HFONT font) {
    const int item = ItemOf(current);
    const Layout layout = LayoutAtDpi(dpi);
    auto palette = std::make_unique<Palette>(
        Palette{picker, current, layout, font, item, item < CellCount ? item % Columns : 0});
    RECT frame{0, 0, layout.width, layout.height};
    // Grows the rectangle by the border, so that the client area keeps the layout's size.
    AdjustWindowRectEx(&frame, PaletteStyle, FALSE, PaletteExStyle);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT at = PalettePosition(picker, size);
    UniqueWindow window(CreateStatefulWindow<Palette, HandlePaletteMessage>(
        PaletteClass, CS_DROPSHADOW, std::move(palette), L"",
        {PaletteExStyle, PaletteStyle, at.x, at.y, size.cx, size.cy,
         GetAncestor(picker, GA_ROOT)}));
    // If creation fails, the empty window is returned without being made accessible or shown.
    if (window) {
        // Accessible before it is shown, so that the focus event finds its items.
        MakeAccessible(window.get(), g_paletteAnswers);
        // Shown with activation, so that the palette has the keyboard focus.
        SetWindowPos(window.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    return window;
}

} // namespace rt
