// The least Win32 program that does the watermark's visible job: a window
// with one focused, themed button captioned "添加" and the settings window's
// texts in one static control; Add swaps it for a screen-sized, topmost,
// click-through layered window painted from a 24-bit DIB, and a tray icon
// whose double-click ends the program. What it costs is the floor the
// benchmark holds the real program against, so it does nothing the job does
// not need.
//
// Built with BARE_REFERENCE it leaves out what the texts and the themes cost:
// an English caption, no texts, and (linked without the manifest) the
// window system's own controls. Built with PICTURELESS_REFERENCE it keeps no
// picture: the overlay's paint fills the key colour and draws the text
// straight onto the window, the least that any screen-sized colour-keyed
// window can cost, so what it still spends at Add is the window system's.
#include <windows.h>

#include <shellapi.h>

namespace {

constexpr COLORREF KeyColor = 0x00FF8800;
constexpr COLORREF TextColor = 0x00F1AF16;
constexpr BYTE Alpha = 100;
constexpr int FontPoints = 25;
constexpr wchar_t Text[] = L"K7MQ:Qorvath";
constexpr UINT TrayMessage = WM_APP + 1;
constexpr int AddId = 1;
#if defined(BARE_REFERENCE)
constexpr wchar_t Title[] = L"Bare reference";
constexpr wchar_t AddCaption[] = L"Add";
constexpr wchar_t Texts[] = L"";
#else
#ifdef PICTURELESS_REFERENCE
constexpr wchar_t Title[] = L"Pictureless reference";
#else
constexpr wchar_t Title[] = L"Reference";
#endif
constexpr wchar_t AddCaption[] = L"添加";
// Every distinct Chinese glyph the window shows costs memory under any
// implementation (the font file's pages, the glyph caches), so the reference
// shows the same ones.
constexpr wchar_t Texts[] =
    L"内容：K7MQ:Qorvath\n颜色：字号：25\n横向坐标 X：1405 纵向坐标 y：770\n"
    L"版本:v3.0\n"
    L"1、喜欢就用，不喜欢就不用，有能力自行DIY，说的很清楚\n"
    L"2、工具不是给您写的，不是所有人都像您一样厉害，您觉得    "
    L"垃圾自己写一个出来给大家用。\n"
    L"3、软件就是个工具，有用就行\n"
    L"4、快乐分享，快乐交流";
#endif

HWND g_button = nullptr;
HWND g_overlay = nullptr;
HFONT g_font = nullptr;
NOTIFYICONDATAW g_tray{};

HFONT CreateTextFont(HDC dc) {
    const int pixels = -MulDiv(FontPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontW(pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH,
                       L"Tahoma");
}

void DrawWatermarkText(HDC dc) {
    SelectObject(dc, g_font);
    SetTextColor(dc, TextColor);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, Text, lstrlenW(Text));
}

#ifdef PICTURELESS_REFERENCE
bool Prepare(int, int) {
    return true;
}

void Paint(HDC dc, const RECT& area) {
    HBRUSH key = CreateSolidBrush(KeyColor);
    FillRect(dc, &area, key);
    DeleteObject(key);
    DrawWatermarkText(dc);
}
#else
// The watermark stays selected in a memory DC for the life of the overlay, so
// a repaint is one blit and nothing is drawn twice.
HDC g_picture = nullptr;

bool Prepare(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return false;
    }
    g_picture = CreateCompatibleDC(nullptr);
    SelectObject(g_picture, bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH key = CreateSolidBrush(KeyColor);
    FillRect(g_picture, &all, key);
    DeleteObject(key);
    DrawWatermarkText(g_picture);
    return true;
}

void Paint(HDC dc, const RECT& area) {
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, g_picture,
           area.left, area.top, SRCCOPY);
}
#endif

LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        Paint(BeginPaint(window, &paint), paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }
    case TrayMessage:
        if (lParam == WM_LBUTTONDBLCLK) {
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        Shell_NotifyIconW(NIM_DELETE, &g_tray);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowOverlay(HWND settings) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    g_font = CreateTextFont(screen);
    ReleaseDC(nullptr, screen);
    if (!Prepare(width, height)) {
        return;
    }
    HWND overlay = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"ReferenceOverlay",
        L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    g_overlay = overlay;
    SetLayeredWindowAttributes(overlay, KeyColor, Alpha, LWA_COLORKEY | LWA_ALPHA);
    g_tray.cbSize = sizeof g_tray;
    g_tray.hWnd = overlay;
    g_tray.uID = 1;
    g_tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    g_tray.uCallbackMessage = TrayMessage;
    g_tray.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpyW(g_tray.szTip, Title);
    Shell_NotifyIconW(NIM_ADD, &g_tray);
    ShowWindow(overlay, SW_SHOW);
    // Hidden, not destroyed: its destruction would end the program.
    ShowWindow(settings, SW_HIDE);
}

LRESULT CALLBACK SettingsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        // A plain window keeps the focus itself; the button must have it for
        // Space to press it.
        SetFocus(g_button);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == AddId && HIWORD(wParam) == BN_CLICKED) {
            ShowOverlay(window);
        }
        return 0;
    case WM_DESTROY:
        if (g_overlay == nullptr) {
            PostQuitMessage(0);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSW type{};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = background;
    type.lpszClassName = name;
    RegisterClassW(&type);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    Register(L"ReferenceSettings", SettingsProc, GetSysColorBrush(COLOR_BTNFACE));
    Register(L"ReferenceOverlay", OverlayProc, nullptr);
    const int width = 337;
    const int height = 531;
    HWND settings = CreateWindowW(
        L"ReferenceSettings", Title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
        width, height, nullptr, nullptr, instance, nullptr);
    const auto guiFont = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    g_button = CreateWindowW(L"BUTTON", AddCaption,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 117, 262, 96,
                             40, settings, reinterpret_cast<HMENU>(AddId), instance, nullptr);
    SendMessageW(g_button, WM_SETFONT, guiFont, FALSE);
    if (Texts[0] != L'\0') {
        HWND texts = CreateWindowW(L"STATIC", Texts, WS_CHILD | WS_VISIBLE, 8, 320, 313, 170,
                                   settings, nullptr, instance, nullptr);
        SendMessageW(texts, WM_SETFONT, guiFont, FALSE);
    }
    ShowWindow(settings, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
