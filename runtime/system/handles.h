#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

// Owning wrappers for every GDI, USER, module and event-hook handle the
// runtime creates, so that every path, early returns included, gives them
// back. A handle is wrapped in the statement that creates it.
namespace rt {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct ModuleDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct WinEventHookDeleter {
    void operator()(HWINEVENTHOOK hook) const { UnhookWinEvent(hook); }
};

template <class Handle, class Deleter>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using UniqueDc = UniqueHandle<HDC, DcDeleter>;
using UniqueIcon = UniqueHandle<HICON, IconDeleter>;
using UniqueWindow = UniqueHandle<HWND, WindowDeleter>;
using UniqueModule = UniqueHandle<HMODULE, ModuleDeleter>;
using UniqueWinEventHook = UniqueHandle<HWINEVENTHOOK, WinEventHookDeleter>;

// A bitmap with several owners, deleted when the last of them lets go.
using SharedBitmap = std::shared_ptr<std::remove_pointer_t<HBITMAP>>;
inline SharedBitmap ShareBitmap(UniqueBitmap bitmap) {
    return SharedBitmap(std::move(bitmap));
}

// A device context from GetDC (the client area) or GetWindowDC (the whole
// window, frame included), released on scope exit.
template <HDC(WINAPI* Acquire)(HWND)> class ScopedDc {
  public:
    explicit ScopedDc(HWND window) : window_(window), dc_(Acquire(window)) {}
    ~ScopedDc() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    ScopedDc(const ScopedDc&) = delete;
    ScopedDc& operator=(const ScopedDc&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};
using WindowDc = ScopedDc<GetDC>;
using WholeWindowDc = ScopedDc<GetWindowDC>;

// Selects an object into a DC and puts the previous one back on scope exit.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    // A selection made already, which gave back the object it replaced.
    struct Made {
        HGDIOBJ previous;
    };
    SelectedObject(HDC dc, Made made) : dc_(dc), previous_(made.previous) {}
    ~SelectedObject() {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint / EndPaint.
class PaintScope {
  public:
    explicit PaintScope(HWND window) : window_(window) { BeginPaint(window, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return paint_.hdc; }
    const RECT& Area() const { return paint_.rcPaint; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

} // namespace rt
