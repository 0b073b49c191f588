#include <windows.h>

#include <imm.h>
#include <windowsx.h>

#include <memory>

#include "runtime/access/accessible.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/integer_input.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/system/handles.h"
#include "runtime/system/messages.h"
#include "runtime/system/window_class.h"
#include "runtime/text/cp936.h"

namespace rt {

namespace {

struct EditState {
    EditMode mode;
    bool singleLine;
    int ownFontHeight; // the character height of its own font at 96 dpi; 0: the GUI font
    UniqueFont ownFont;
    // The frame bands above and below the centred text line, in window
    // coordinates, as the last WM_NCCALCSIZE laid them out.
    RECT upperBand{};
    RECT lowerBand{};
};

int LineHeight(HWND edit) {
    WindowDc dc(edit);
    SelectedObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), L"W", 1, &extent);
    return extent.cy;
}

// Narrows the client area of a single-line box to one text line in the middle
// of its inner area; the bands left over become part of the frame, so the
// edit control neither draws nor places the caret there. `window` is the
// rectangle the box is about to have, in the same coordinates as `client`.
void CentreTextLine(HWND edit, EditState& state, const RECT& window, RECT& client) {
    const int inner = client.bottom - client.top;
    const int line = LineHeight(edit);
    if (line <= 0 || line >= inner) {
        state.upperBand = state.lowerBand = RECT{};
        return;
    }
    const RECT innerRect = client;
    client.top += (inner - line) / 2;
    client.bottom = client.top + line;
    const auto toWindow = [&](RECT r) {
        OffsetRect(&r, -window.left, -window.top);
        return r;
    };
    state.upperBand = toWindow({innerRect.left, innerRect.top, innerRect.right, client.top});
    state.lowerBand = toWindow({innerRect.left, client.bottom, innerRect.right, innerRect.bottom});
}

void PaintBands(HWND edit, const EditState& state) {
    const WholeWindowDc dc(edit);
    if (dc.Get() == nullptr) {
        return;
    }
    // The parent decides the box's colors; asking it keeps the bands the same
    // colour as the text line between them.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), WM_CTLCOLOREDIT,
                                                       reinterpret_cast<WPARAM>(dc.Get()),
                                                       reinterpret_cast<LPARAM>(edit)));
    if (brush == nullptr) {
        brush = GetSysColorBrush(COLOR_WINDOW);
    }
    FillRect(dc.Get(), &state.upperBand, brush);
    FillRect(dc.Get(), &state.lowerBand, brush);
}

bool InBand(HWND edit, const EditState& state, LPARAM screenPoint) {
    RECT window;
    GetWindowRect(edit, &window);
    const POINT point{GET_X_LPARAM(screenPoint) - window.left,
                      GET_Y_LPARAM(screenPoint) - window.top};
    return PtInRect(&state.upperBand, point) || PtInRect(&state.lowerBand, point);
}

void NormaliseText(HWND edit) {
    const std::string text = WindowText(edit);
    const std::string normalised = NormaliseIntegerText(text);
    if (normalised == text) {
        return;
    }
    DWORD start = 0;
    DWORD caret = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&caret));
    SetWindowTextW(edit, WideFromText(normalised).c_str());
    const auto position = static_cast<WPARAM>(CaretAfterNormalise(caret, normalised.size()));
    SendMessageW(edit, EM_SETSEL, position, static_cast<LPARAM>(position));
}

UniqueFont CreateOwnFont(int characterHeight) {
    // No face name: the system picks its default face for these attributes.
    return UniqueFont(CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L""));
}

// Gives the box its font at `dpi`: its own, made again at that scale, or the
// GUI font. The frame is laid out again, since the line height follows the font.
void ApplyFont(HWND edit, EditState& state, int dpi, HFONT guiFont) {
    UniqueFont own;
    if (state.ownFontHeight != 0) {
        own = CreateOwnFont(FontHeightAtDpi(state.ownFontHeight, dpi));
    }
    HFONT font = own ? own.get() : guiFont;
    PassOn(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The font the box showed until now is deleted only once it no longer shows it.
    state.ownFont = std::move(own);
    SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT HandleEditMessage(HWND edit, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EditRescale:
        ApplyFont(edit, state, static_cast<int>(wParam), reinterpret_cast<HFONT>(lParam));
        return 0;
    case WM_CHAR:
    case WM_IME_CHAR:
        // The edit control may insert a WM_IME_CHAR itself, without passing
        // a WM_CHAR by here (Wine's does pass one), so both are filtered.
        if (state.mode == EditMode::Integer && !AcceptsTypedChar(static_cast<unsigned>(wParam))) {
            return 0;
        }
        // A one-line edit control outside a dialog beeps at Enter, which
        // does nothing here.
        if (state.singleLine && (wParam == '\r' || wParam == '\n')) {
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = PassOn(edit, message, wParam, lParam);
        if (state.mode == EditMode::Integer) {
            NormaliseText(edit);
        }
        return result;
    }
    case WM_NCCALCSIZE: {
        // The rectangle holds the box's new place on the way in and its
        // client area on the way out.
        RECT& rect = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : *reinterpret_cast<RECT*>(lParam);
        const RECT window = rect;
        const LRESULT result = PassOn(edit, message, wParam, lParam);
        if (state.singleLine) {
            CentreTextLine(edit, state, window, rect);
        }
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = PassOn(edit, message, wParam, lParam);
        if (state.singleLine) {
            PaintBands(edit, state);
        }
        return result;
    }
    case WM_NCHITTEST:
        // The bands lie inside the client edge, where the system finds no
        // part of the frame; they are claimed as border so that a click
        // there reaches the box.
        if (state.singleLine && InBand(edit, state, lParam)) {
            return HTBORDER;
        }
        break;
    case WM_NCLBUTTONDOWN:
        // A click on a band focuses the box but leaves the caret where it was.
        if (state.singleLine && wParam == HTBORDER) {
            SetFocus(edit);
            return 0;
        }
        break;
    default:
        break;
    }
    return PassOn(edit, message, wParam, lParam);
}

} // namespace

HWND CreateEditBox(HWND parent, const ControlData& data, const Geometry& at,
                   const DisplayScale& scale) {
    DWORD style = ControlStyle | WS_TABSTOP | ES_LEFT;
    style |= data.multiline ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    // Its font comes once it is subclassed, which lays out its centred line.
    HWND edit =
        CreateSystemControl(parent, L"EDIT", data.text, style, WS_EX_CLIENTEDGE, at, nullptr);
    if (edit == nullptr) {
        return nullptr;
    }
    // The default limit of about 30000 characters would cut a pasted text short.
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    auto state = std::make_unique<EditState>(
        EditState{data.editMode, !data.multiline, data.fontHeight, nullptr, {}, {}});
    if (!SubclassWithState<EditState, HandleEditMessage>(edit, std::move(state))) {
        DestroyWindow(edit);
        return nullptr;
    }
    if (data.editMode == EditMode::Integer) {
        // A number box wants no input method: without an input context the
        // IME stays off while the box has the focus, instead of composing
        // text that the box would then throw away.
        ImmAssociateContextEx(edit, nullptr, 0);
    }
    // The proxy knows an edit control; only its name comes from its caption.
    MakeAccessible(edit);
    RescaleEditBox(edit, scale);
    return edit;
}

void RescaleEditBox(HWND edit, const DisplayScale& scale) {
    SendMessageW(edit, EditRescale, static_cast<WPARAM>(scale.dpi),
                 reinterpret_cast<LPARAM>(scale.guiFont));
}

} // namespace rt
