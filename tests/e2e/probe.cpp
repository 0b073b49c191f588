// Reads the windows of another process for the end-to-end tests and acts on
// them as the window system would. One command per run; results as
// "key=value" lines on standard output.
#include <windows.h>

#include <oleacc.h>
#include <tlhelp32.h>

#include "probe_display.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Texts are printed on one line: backslash, CR and LF are escaped.
std::string Printable(const std::wstring& wide) {
    std::string out;
    for (char c : Utf8(wide)) {
        if (c == '\\' || c == '\r' || c == '\n') {
            out += '\\';
            out += c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
        } else {
            out += c;
        }
    }
    return out;
}

// The window's text as its own thread tells it; nothing when the thread does
// not answer in time (busy, or hung), which is not the same as no text.
std::optional<std::wstring> ReadText(HWND window) {
    wchar_t buffer[4096] = {};
    if (SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer),
                            SMTO_ABORTIFHUNG, 2000, nullptr) == 0) {
        return std::nullopt;
    }
    return buffer;
}

std::wstring Text(HWND window) {
    return ReadText(window).value_or(L"");
}

// A top-level window's title as the system keeps it. For a window of another
// process GetWindowText reads it without a message to the window's thread,
// so a busy or hung program neither delays the read (every window asked
// would take up to the timeout on a loaded machine) nor seems untitled.
std::wstring Title(HWND window) {
    wchar_t buffer[4096] = {};
    GetWindowTextW(window, buffer, 4096);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

void PrintHandle(const char* key, const void* handle) {
    std::printf("%s=0x%llx\n", key,
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(handle)));
}

HWND Parse(const wchar_t* text) {
    return reinterpret_cast<HWND>(std::wcstoull(text, nullptr, 0));
}

void Describe(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    RECT client{};
    GetClientRect(window, &client);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    PrintHandle("hwnd", window);
    std::printf("class=%s\n", Printable(ClassOf(window)).c_str());
    std::printf("title=%s\n", Printable(Title(window)).c_str());
    std::printf("pid=%lu\n", pid);
    std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::printf("client=%ld,%ld\n", client.right, client.bottom);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("origin=%ld,%ld\n", origin.x, origin.y);
    std::printf("style=0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    std::printf("exstyle=0x%08lx\n",
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    std::printf("visible=%d\n", IsWindowVisible(window) ? 1 : 0);
    HWND owner = GetWindow(window, GW_OWNER);
    PrintHandle("owner", owner);
    if (owner != nullptr) {
        std::printf("owner_visible=%d\n", IsWindowVisible(owner) ? 1 : 0);
        std::printf("owner_exstyle=0x%08lx\n",
                    static_cast<unsigned long>(GetWindowLongW(owner, GWL_EXSTYLE)));
    }
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    if (GetLayeredWindowAttributes(window, &key, &alpha, &flags)) {
        std::printf("layered=0x%06lx,%u,%lu\n", static_cast<unsigned long>(key), alpha, flags);
    }
}

struct Search {
    std::wstring title;
    bool byClass;
    DWORD pid;
    HWND found;
};

// Whether the window's thread takes messages: the windows of a program that
// was just ended, or that hangs, still bear their titles for a moment.
bool Answers(HWND window) {
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr) != 0;
}

BOOL CALLBACK MatchTitle(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search->pid != 0 && owner != search->pid) {
        return TRUE;
    }
    const bool match = search->byClass
                           ? ClassOf(window) == search->title
                           : Title(window) == search->title && ClassOf(window) != L"WatermarkOwner";
    if (match && Answers(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Finds a visible or hidden top-level window by exact title, of a process
// (0: any process).
HWND FindTopLevel(const std::wstring& title, DWORD pid, bool byClass = false) {
    Search search{title, byClass, pid, nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Fails when a control did not tell its text in time: an empty text read
// then would pass for the control's own.
int ListChildren(HWND window) {
    int index = 0;
    bool answered = true;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        const std::optional<std::wstring> text = ReadText(child);
        answered = answered && text.has_value();
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
        std::printf("child=%d|0x%llx|%s|%ld,%ld,%ld,%ld|0x%08lx|0x%08lx|%s\n", index,
                    static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)),
                    Printable(ClassOf(child)).c_str(), rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top,
                    static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)),
                    static_cast<unsigned long>(GetWindowLongW(child, GWL_EXSTYLE)),
                    Printable(text.value_or(L"")).c_str());
    }
    return answered ? 0 : 1;
}

// Every static control of a window with the rectangle of its client area and
// the rectangle its text takes as the control lays it out, both in the
// window's client coordinates: on one line when it centres its text
// vertically (SS_CENTERIMAGE), else wrapped at its client width. A text
// rectangle that is not inside the client rectangle is cut off on the screen.
// The text is measured in the default GUI font of this session's display
// scale, the font the labels show: another process cannot read a control's
// own font (under Wine WM_GETFONT answers nothing across processes, and on
// Windows a font handle means nothing outside its process). Fails, as the
// list of children does, when a label did not tell its text in time.
int ListLabels(HWND window) {
    bool answered = true;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(ClassOf(child).c_str(), L"Static") != 0) {
            continue;
        }
        const std::optional<std::wstring> read = ReadText(child);
        answered = answered && read.has_value();
        const std::wstring text = read.value_or(L"");
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        RECT client{};
        GetClientRect(child, &client);
        UINT format = DT_CALCRECT | DT_EXPANDTABS;
        if (style & SS_NOPREFIX) {
            format |= DT_NOPREFIX;
        }
        const LONG type = style & SS_TYPEMASK;
        if (style & SS_CENTERIMAGE) {
            format |= DT_SINGLELINE;
        } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
            format |= DT_WORDBREAK;
        }
        RECT need{0, 0, client.right, 0};
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, text.c_str(), -1, &need, format);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        const LONG width = need.right - need.left;
        const LONG height = need.bottom - need.top;
        const LONG x = type == SS_CENTER  ? (client.right - width) / 2
                       : type == SS_RIGHT ? client.right - width
                                          : 0;
        const LONG y = (style & SS_CENTERIMAGE) ? (client.bottom - height) / 2 : 0;
        RECT shown{x, y, x + width, y + height};
        MapWindowPoints(child, window, reinterpret_cast<POINT*>(&client), 2);
        MapWindowPoints(child, window, reinterpret_cast<POINT*>(&shown), 2);
        std::printf("label=0x%llx|%ld,%ld,%ld,%ld|%ld,%ld,%ld,%ld|%s\n",
                    static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)), client.left,
                    client.top, client.right - client.left, client.bottom - client.top, shown.left,
                    shown.top, width, height, Printable(text).c_str());
    }
    return answered ? 0 : 1;
}

void PrintFocus(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (GetGUIThreadInfo(thread, &info)) {
        PrintHandle("focus", info.hwndFocus);
        PrintHandle("active", info.hwndActive);
        std::printf("focus_text=%s\n", Printable(Text(info.hwndFocus)).c_str());
        std::printf("focus_class=%s\n", Printable(ClassOf(info.hwndFocus)).c_str());
    }
}

// Screen pixels as hex RGB, row by row, read from the screen's DC.
void Pixels(int x, int y, int w, int h) {
    HDC screen = GetDC(nullptr);
    for (int row = 0; row < h; ++row) {
        std::printf("row=");
        for (int col = 0; col < w; ++col) {
            const COLORREF c = GetPixel(screen, x + col, y + row);
            std::printf("%02x%02x%02x ", GetRValue(c), GetGValue(c), GetBValue(c));
        }
        std::printf("\n");
    }
    ReleaseDC(nullptr, screen);
}

// Waits until the window's thread takes a press of the key from its queue,
// so that a test can tell that a key it sent has been processed even where
// the program shows no reaction to it. Attaching to the thread's input shares
// its key state, whose low bit flips at each press the thread takes; Wine
// clears that state on attaching, so the probe attaches once, says "ready"
// and only then may the test send the key.
int WaitForKey(HWND window, int key, DWORD timeout) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // this thread's own queue first
    if (thread == 0 || !AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) {
        return 1;
    }
    const SHORT start = GetKeyState(key);
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD begin = GetTickCount();
    bool taken = false;
    while (!(taken = (GetKeyState(key) & 1) != (start & 1)) && GetTickCount() - begin < timeout) {
        Sleep(5);
    }
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    std::printf("taken=%d\n", taken ? 1 : 0);
    return taken ? 0 : 1;
}

// Whether the window's thread answers a message: it takes a sent message only
// once it has finished what it was doing and asks for its next one.
int Ping(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) ? 0 : 1;
}

void Clipboard() {
    std::printf("sequence=%lu\n", GetClipboardSequenceNumber());
}

void Screen() {
    std::printf("screen=%d,%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    HDC dc = GetDC(nullptr);
    std::printf("dpi=%d\n", GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
}

constexpr COLORREF CoverColour = RGB(0, 255, 0);

// Another program's always-on-top window, a solid green rectangle, that
// takes the foreground and announces it with EVENT_SYSTEM_FOREGROUND as
// user32 does on Windows (Wine raises no such event itself). It stays up,
// pumping its messages, until standard input ends.
DWORD WINAPI QuitAtEndOfInput(void* thread) {
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_QUIT, 0, 0);
    return 0;
}

int Cover(int x, int y, int w, int h) {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = CreateSolidBrush(CoverColour);
    type.lpszClassName = L"ProbeCover";
    RegisterClassW(&type);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"ProbeCover", L"cover", WS_POPUP, x, y, w, h,
                                  nullptr, nullptr, type.hInstance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW, CHILDID_SELF);
    PrintHandle("hwnd", window);
    std::fflush(stdout);
    const auto thread = reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId()));
    CloseHandle(CreateThread(nullptr, 0, QuitAtEndOfInput, thread, 0, nullptr));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    DestroyWindow(window);
    return 0;
}

// A window's client object as a screen reader gets it, from the window's own
// process: its name, role, value and state, of the object itself or a child.
int Accessible(HWND window, LONG child) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return 1;
    }
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(id, &name)) && name != nullptr) {
        std::printf("name=%s\n", Printable(name).c_str());
    }
    BSTR value = nullptr;
    if (SUCCEEDED(object->get_accValue(id, &value)) && value != nullptr) {
        std::printf("value=%s\n", Printable(value).c_str());
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(id, &role)) && role.vt == VT_I4) {
        std::printf("role=%ld\n", role.lVal);
    }
    VARIANT state{};
    if (SUCCEEDED(object->get_accState(id, &state)) && state.vt == VT_I4) {
        std::printf("state=0x%lx\n", state.lVal);
    }
    SysFreeString(name);
    SysFreeString(value);
    object->Release();
    CoUninitialize();
    return 0;
}

// The modules loaded in a process, by file name.
int Modules(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 1;
    }
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more;
         more = Module32NextW(snapshot, &module)) {
        std::printf("module=%s\n", Printable(module.szModule).c_str());
    }
    CloseHandle(snapshot);
    return 0;
}

// Every rectangle and pixel the probe reads is another process's, in the
// screen's own pixels. A DPI-unaware reader gets them divided by the display
// scale on Windows and on Wine 10, so the probe declares itself per-monitor
// aware, as the program is. Bound by name: Windows before 10 1607 has no such
// call, and Wine 8 refuses per-monitor v2.
void BecomeDpiAware() {
    using Signature = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto set = reinterpret_cast<Signature>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (set == nullptr) {
        return;
    }
    for (const DPI_AWARENESS_CONTEXT context :
         {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE}) {
        if (set(context)) {
            return;
        }
    }
}

int Usage() {
    std::fputs("usage: probe find TITLE [PID] | findclass CLASS [PID] | describe HWND | children "
               "HWND | labels HWND | focus HWND | pixels X Y W H |\n"
               "       post|send HWND MSG WPARAM LPARAM | close HWND | screen | dismiss TITLE |\n"
               "       waitkey HWND VK MS | ping HWND | clipboard | prop HWND NAME |\n"
               "       foreground | cover X Y W H | accessible HWND [CHILD] | modules PID |\n"
               "       monitors | display DEVICE off|W H X Y | flicker DEVICE W H X Y TIMES |\n"
               "       fullscreen W H | show HWND CMD |\n"
               "       resources PID\n",
               stderr);
    return 2;
}

int Answer(int argc, wchar_t** argv) {
    BecomeDpiAware();
    if (argc < 2) {
        return Usage();
    }
    const std::wstring command = argv[1];
    if (command == L"find" && argc >= 3) {
        HWND window = FindTopLevel(argv[2], argc >= 4 ? std::wcstoul(argv[3], nullptr, 0) : 0);
        if (window == nullptr) {
            return 1;
        }
        Describe(window);
        return 0;
    }
    if (command == L"findclass" && argc >= 3) {
        HWND window =
            FindTopLevel(argv[2], argc >= 4 ? std::wcstoul(argv[3], nullptr, 0) : 0, true);
        if (window == nullptr) {
            return 1;
        }
        Describe(window);
        return 0;
    }
    if (command == L"describe" && argc >= 3) {
        Describe(Parse(argv[2]));
        return 0;
    }
    if (command == L"children" && argc >= 3) {
        return ListChildren(Parse(argv[2]));
    }
    if (command == L"labels" && argc >= 3) {
        return ListLabels(Parse(argv[2]));
    }
    if (command == L"focus" && argc >= 3) {
        PrintFocus(Parse(argv[2]));
        return 0;
    }
    if (command == L"pixels" && argc >= 6) {
        Pixels(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
        return 0;
    }
    if (command == L"post" && argc >= 6) {
        return PostMessageW(Parse(argv[2]), static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0)),
                            std::wcstoull(argv[4], nullptr, 0), std::wcstoll(argv[5], nullptr, 0))
                   ? 0
                   : 1;
    }
    if (command == L"send" && argc >= 6) {
        // Succeeds once the window's procedure has returned from the message:
        // a handler that ended the program never returns, and the send fails.
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(Parse(argv[2]),
                                   static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0)),
                                   std::wcstoull(argv[4], nullptr, 0),
                                   std::wcstoll(argv[5], nullptr, 0), SMTO_NORMAL, 30000, &result)
                   ? 0
                   : 1;
    }
    if (command == L"close" && argc >= 3) {
        return PostMessageW(Parse(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"waitkey" && argc >= 5) {
        return WaitForKey(Parse(argv[2]), _wtoi(argv[3]),
                          static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 0)));
    }
    if (command == L"ping" && argc >= 3) {
        return Ping(Parse(argv[2]));
    }
    if (command == L"clipboard") {
        Clipboard();
        return 0;
    }
    if (command == L"prop" && argc >= 4) {
        PrintHandle("prop", GetPropW(Parse(argv[2]), argv[3]));
        return 0;
    }
    if (command == L"foreground") {
        PrintHandle("foreground", GetForegroundWindow());
        return 0;
    }
    if (command == L"cover" && argc >= 6) {
        return Cover(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
    }
    if (command == L"accessible" && argc >= 3) {
        return Accessible(Parse(argv[2]), argc >= 4 ? std::wcstol(argv[3], nullptr, 0) : 0);
    }
    if (command == L"modules" && argc >= 3) {
        return Modules(std::wcstoul(argv[2], nullptr, 0));
    }
    if (command == L"screen") {
        Screen();
        return 0;
    }
    if (command == L"dismiss" && argc >= 3) {
        // Presses OK on a message box: its button has the identifier IDOK.
        HWND box = FindTopLevel(argv[2], 0);
        if (box == nullptr) {
            return 1;
        }
        Describe(box);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Static" || ClassOf(child) == L"STATIC") {
                const std::string text = Printable(Text(child));
                if (!text.empty()) {
                    std::printf("text=%s\n", text.c_str());
                }
            }
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (const std::optional<int> result = DisplayCommand(command, argc, argv)) {
        return *result;
    }
    return Usage();
}

} // namespace

// Wide arguments: the window titles are Chinese, which the ANSI command line
// of a non-Chinese system would lose. The last line says that the probe ran
// to its end, whatever it answered: on a busy machine Wine 8 was seen to end
// an x86_64 program before it began, without a word, which its exit code
// alone does not tell from the probe's "no".
int wmain(int argc, wchar_t** argv) {
    const int code = Answer(argc, argv);
    std::printf("ended=%d\n", code);
    return code;
}
