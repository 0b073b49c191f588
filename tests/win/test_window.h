#pragma once
#include <windows.h>

#include <shellapi.h>

#include <span>
#include <utility>

#include "runtime/forms/form_data.h"
#include "runtime/tray/tray_rules.h"

// A small visible-free form for the tests: a window that is loaded hidden.
inline constexpr rt::WindowData HiddenTestForm = {
    .name = "TestWindow",
    .title = L"test window",
    .border = rt::Border::Fixed,
    .minimizeBox = false,
    .width = 200,
    .height = 120,
    .background = rt::DefaultColor,
    .pictureMode = rt::PictureMode::TopLeft,
    .visible = false,
    .showInTaskbar = false,
    .escCloses = false,
    .icon = nullptr,
    .controls = {},
};

// The test form shown at load, with these controls.
constexpr rt::WindowData ShownTestForm(std::span<const rt::ControlData> controls = {}) {
    rt::WindowData form = HiddenTestForm;
    form.visible = true;
    form.controls = controls;
    return form;
}

// Processes the messages that are waiting, without blocking.
inline void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps until done() holds; false if it still does not after thirty seconds.
// What it waits for may take a window manager's or the shell's round trip, or
// a tray retry after a refused add (one second, then twice as long each
// time), all slow on a loaded machine.
template <typename Done> bool PumpUntil(Done done) {
    const ULONGLONG deadline = GetTickCount64() + 30000;
    for (;;) {
        PumpMessages();
        if (done()) {
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
    }
}

// True when the notification area holds the window's icon under identifier 100.
inline bool IconPresent(HWND window) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    record.uID = rt::TrayIconId;
    return Shell_NotifyIconA(NIM_MODIFY, &record) != FALSE;
}

// An edit box's selection, start and end; the caret where they meet.
inline std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}
