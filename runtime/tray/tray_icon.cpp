#include "runtime/tray/tray_icon.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

#include "runtime/tray/icon_file.h"
#include "runtime/tray/tray_rules.h"

namespace rt {

namespace {

constexpr UINT IconFormatVersion = 0x00030000;

UniqueIcon CreateIconAt(const IconImage& image, int width, int height, UINT flags) {
    return UniqueIcon(CreateIconFromResourceEx(const_cast<PBYTE>(image.bytes.data()),
                                               static_cast<DWORD>(image.bytes.size()), TRUE,
                                               IconFormatVersion, width, height, flags));
}

UniqueIcon IconForWidth(std::span<const std::uint8_t> iconFile, int width) {
    const std::optional<IconImage> image = ChooseIconImage(iconFile, width);
    if (!image) {
        return nullptr;
    }
    UniqueIcon icon = CreateIconAt(*image, image->width, image->height, LR_DEFAULTCOLOR);
    if (!icon && image->bitCount != 16) {
        icon = CreateIconAt(*image, 0, 0, LR_DEFAULTCOLOR | LR_DEFAULTSIZE);
    }
    return icon;
}

// The second layout, the smallest with the 128-byte tip and the version
// field: the tip names the icon for screen readers under version 4, which
// also reports a keyboard selection of the icon (NIN_KEYSELECT), and no
// tooltip shows it without NIF_SHOWTIP.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V2_SIZE == 488);
#endif
NOTIFYICONDATAA Record(HWND window, std::string_view name, HICON icon) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = window;
    record.uID = TrayIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = TrayCallbackMessage;
    record.hIcon = icon;
    std::memcpy(record.szTip, name.data(), TooltipLength(name));
    record.uVersion = NOTIFYICON_VERSION_4;
    return record;
}

// User interface privilege isolation keeps the messages of less privileged
// programs, the shell among them, from the windows of an elevated one: a
// user who starts the program as administrator would get no clicks on the
// icon and never see it again after the shell restarts. The window lets
// those two through its own filter (Windows 7 and later).
void AllowShellMessages(HWND window) {
    ChangeWindowMessageFilterEx(window, TrayCallbackMessage, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
}

} // namespace

ShellNotify NotifyShell = Shell_NotifyIconA;

UniqueIcon IconFromFile(std::span<const std::uint8_t> iconFile) {
    if (iconFile.empty()) {
        return nullptr;
    }
    UniqueIcon icon = IconForWidth(iconFile, 16);
    if (!icon) {
        icon = IconForWidth(iconFile, 32);
    }
    return icon;
}

void TrayIcon::Set(HWND window, std::span<const std::uint8_t> iconFile, std::string_view name) {
    UniqueIcon icon = IconFromFile(iconFile);
    if (!icon) {
        Remove(window);
        return;
    }
    name_.assign(name.substr(0, TooltipLength(name)));
    AllowShellMessages(window);
    // The new icon takes the old one's place before the old one is destroyed,
    // so the notification area never holds a destroyed icon.
    const UniqueIcon old = std::exchange(icon_, std::move(icon));
    Show(window);
}

void TrayIcon::Show(HWND window) {
    NOTIFYICONDATAA record = Record(window, name_, icon_.get());
    // A modify fails for an icon the shell has lost: it is added again. An
    // add that timed out on a busy shell may have gone through all the same,
    // which a modify tells.
    if (!inShell_ || !NotifyShell(NIM_MODIFY, &record)) {
        inShell_ = NotifyShell(NIM_ADD, &record) || NotifyShell(NIM_MODIFY, &record);
        if (inShell_) {
            // The shell forgets the version with the icon: set at every add.
            NotifyShell(NIM_SETVERSION, &record);
        }
    }
    if (inShell_) {
        KillTimer(window, TrayRetryTimer);
        retries_.Reset();
        return;
    }
    // Kept until the icon is in, so that a program whose icon is in is never woken.
    SetTimer(window, TrayRetryTimer, *retries_.Next(), nullptr);
}

void TrayIcon::Remove(HWND window) {
    KillTimer(window, TrayRetryTimer);
    retries_.Reset();
    inShell_ = false;
    // Forgotten before the shell is asked: a re-created notification area
    // announced while the call waits must not get the icon back.
    if (const UniqueIcon shown = std::move(icon_)) {
        NOTIFYICONDATAA record = Record(window, {}, nullptr);
        NotifyShell(NIM_DELETE, &record);
    }
}

void TrayIcon::Restore(HWND window) {
    if (icon_) {
        inShell_ = false; // a new notification area has none of the old one's icons
        Show(window);
    }
}

void TrayIcon::Retry(HWND window) {
    if (icon_ && !inShell_) {
        Show(window);
    } else {
        KillTimer(window, TrayRetryTimer);
    }
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

} // namespace rt
