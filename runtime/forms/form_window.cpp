#include "runtime/forms/form_window.h"

#include <utility>

#include "runtime/access/accessible.h"
#include "runtime/forms/events.h"
#include "runtime/forms/focus.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/placement.h"
#include "runtime/forms/scale_follow.h"
#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "runtime/system/window_class.h"
#include "runtime/tray/tray_rules.h"

namespace rt {

namespace {

constexpr wchar_t FormClass[] = L"WatermarkForm";

// The window property by which the shell tells a window that merely covers
// the screen from a full-screen program, for which it would let the taskbar
// drop behind other windows.
constexpr wchar_t NonRudeProperty[] = L"NonRudeHWND";

// Posted rather than done at once: the deactivation is sent before the
// window that takes the activation is put on top, and a display change
// before the desktop has been rearranged for it; the window must come back
// above them afterwards.
void ReassertOnTopLater(const Window& window) {
    if (window.alwaysOnTop) {
        PostMessageW(window.hwnd, ReassertOnTop, 0, 0);
    }
}

void OnActivate(Window& window, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus(window);
        ReassertOnTopLater(window);
        return;
    }
    if (HIWORD(wParam) != 0) {
        return; // activated while minimised: nothing can take the focus
    }
    RestoreFocus(window);
    if (!window.firstActivated) {
        // Marked before the event is raised, so that the event comes once
        // even if its handler activates the window again.
        window.firstActivated = true;
        // The handler finds the window painted once with its controls; a
        // window without one paints in the normal course of the loop, after
        // it is on the screen.
        if (window.form.onFirstActivated != nullptr) {
            UpdateWindow(window.hwnd);
            Raise(window.form.onFirstActivated);
        }
    }
}

bool IsLabel(Window& window, HWND control) {
    const Control* found = FindControlByHandle(window, control);
    return found != nullptr && found->data->kind == ControlKind::Label;
}

LRESULT OnColorStatic(Window& window, HDC dc, HWND control, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    if (!IsLabel(window, control)) {
        return DefWindowProcW(window.hwnd, message, wParam, lParam);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT OnColorEdit(HDC dc) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

void OnCommand(Window& window, WPARAM wParam, LPARAM lParam) {
    const Control* control = FindControlByHandle(window, reinterpret_cast<HWND>(lParam));
    if (control != nullptr && control->data->kind == ControlKind::Button &&
        HIWORD(wParam) == BN_CLICKED) {
        Raise(control->data->onClicked);
    }
}

// Paints `area` of the background, or the whole client area when none is
// given, but for what the surface is known to show already.
void PaintBackground(Window& window, HDC dc, const RECT* area,
                     const std::optional<SolidArea>& shown = std::nullopt) {
    RECT client{};
    GetClientRect(window.hwnd, &client);
    window.background.Paint(dc, area != nullptr ? *area : client, SIZE{client.right, client.bottom},
                            window.form.pictureMode, window.form.background, shown);
}

void OnPaint(Window& window) {
    PaintScope paint(window.hwnd);
    PaintBackground(window, paint.Dc(), &paint.Area(), std::exchange(window.surfaceShows, {}));
}

// A move, a new size or hiding may give the window a new surface: Wine's
// covers only what lies on the screen. (Wine also sends SWP_SHOWWINDOW to a
// window already shown, as it changes its layered attributes, and keeps its
// surface then.)
void ForgetSurface(Window& window, const WINDOWPOS& pos) {
    constexpr UINT Kept = SWP_NOMOVE | SWP_NOSIZE;
    if ((pos.flags & Kept) != Kept || (pos.flags & SWP_HIDEWINDOW) != 0) {
        window.surfaceShows.reset();
    }
}

LRESULT HandleFormMessage(HWND hwnd, Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        window.hwnd = hwnd;
        AddLoadedWindow(window);
        break;
    case WM_CREATE:
        if (window.form.neverFullScreen) {
            SetPropW(hwnd, NonRudeProperty, reinterpret_cast<HANDLE>(TRUE));
        }
        break;
    case WM_ACTIVATE:
        OnActivate(window, wParam);
        return 0;
    case WM_WINDOWPOSCHANGING:
        KeepPlacement(window, *reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        ForgetSurface(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        NoticePlacement(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE) == 0) {
            FollowTextScale(window);
        }
        break;
    case WM_ERASEBKGND:
        return 1; // the background is painted whole at WM_PAINT
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_PRINTCLIENT:
        // Themed controls with see-through edges, such as a push button's
        // rounded corners, ask their parent to paint what lies behind them.
        PaintBackground(window, reinterpret_cast<HDC>(wParam), nullptr);
        return 0;
    case WM_SETFOCUS:
        PassFocusOn(window, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_DPICHANGED:
        // Moved to a screen of another scale, or the scale itself changed.
        RescaleWindow(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        FollowTextScale(window);
        return 0;
    case WM_SETTINGCHANGE:
        FollowTextScale(window);
        break;
    case WM_CTLCOLORSTATIC:
        return OnColorStatic(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                             message, wParam, lParam);
    case WM_CTLCOLOREDIT:
        return OnColorEdit(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
        OnCommand(window, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // Nothing on a window without a caption offers to close it, and the
        // overlay is one: after Add it is the active window, and Alt+F4 would
        // destroy it with its notification icon, the only way left to end the
        // program, while the hidden settings window keeps the process alive.
        if ((wParam & 0xFFF0) == SC_CLOSE && window.form.border == Border::None) {
            return 0;
        }
        break;
    case CaptionQuery:
        return reinterpret_cast<LRESULT>(CaptionOf(window, reinterpret_cast<HWND>(wParam)));
    case TrayCallbackMessage:
        // Version 4 puts the icon's identifier in the high word, the message
        // in the low word, as the first version did with nothing beside it.
        if (const std::optional<int> code = TrayEventCode(static_cast<unsigned>(LOWORD(lParam)))) {
            Raise(window.form.onTrayEvent, *code);
        }
        return 0;
    case WM_TIMER:
        if (wParam == TrayRetryTimer) {
            window.tray.Retry(hwnd);
            return 0;
        }
        if (wParam == DisplaySettleTimer) {
            Settle(window);
            return 0;
        }
        break;
    case WM_DISPLAYCHANGE:
        ReassertOnTopLater(window);
        OnDisplayChange(window);
        FollowTextScale(window);
        break;
    case ReassertOnTop:
        ReassertAlwaysOnTop(window);
        return 0;
    case WM_DESTROY:
        window.tray.Remove(hwnd);
        // A window must take its properties off before it is destroyed.
        RemovePropW(hwnd, NonRudeProperty);
        break;
    case WM_NCDESTROY:
        RemoveLoadedWindow(window);
        break;
    default:
        if (message == TaskbarCreatedMessage()) {
            window.tray.Restore(hwnd);
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD StyleOf(const WindowData& form) {
    if (form.border == Border::None) {
        return WS_POPUP | WS_CLIPCHILDREN;
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.minimizeBox) {
        style |= WS_MINIMIZEBOX;
    }
    return style;
}

} // namespace

HWND CreateFormWindow(std::unique_ptr<Window> window, const RECT& outer) {
    const WindowData& form = window->form;
    HWND owner = window->owner.get();
    return CreateStatefulWindow<Window, HandleFormMessage>(
        FormClass, 0, std::move(window), form.title,
        {0, StyleOf(form), outer.left, outer.top, outer.right - outer.left,
         outer.bottom - outer.top, owner});
}

} // namespace rt
