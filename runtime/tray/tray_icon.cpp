#include "runtime/tray/tray_icon.h"

#include <shellapi.h>

#include <cstring>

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

// The record in its first layout, which every shell version accepts; the
// program uses nothing that later layouts add.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88);
#endif
NOTIFYICONDATAA Record(HWND window, std::string_view tooltip) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    record.uID = TrayIconId;
    std::memcpy(record.szTip, tooltip.data(), TooltipLength(tooltip));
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

void Delete(HWND window) {
    NOTIFYICONDATAA record = Record(window, {});
    Shell_NotifyIconA(NIM_DELETE, &record);
}

} // namespace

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

void TrayIcon::Set(HWND window, std::span<const std::uint8_t> iconFile, std::string_view tooltip) {
    UniqueIcon icon = IconFromFile(iconFile);
    if (!icon) {
        Remove(window);
        return;
    }
    tooltip_.assign(tooltip.substr(0, TooltipLength(tooltip)));
    NOTIFYICONDATAA record = Record(window, tooltip_);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = TrayCallbackMessage;
    record.hIcon = icon.get();
    AllowShellMessages(window);
    // The new icon takes the old one's place before the old one is destroyed,
    // so the notification area never holds a destroyed icon.
    Shell_NotifyIconA(icon_ ? NIM_MODIFY : NIM_ADD, &record);
    icon_ = std::move(icon);
}

void TrayIcon::Remove(HWND window) {
    // Forgotten before the shell is asked: a re-created notification area
    // announced while the call waits must not get the icon back.
    if (const UniqueIcon shown = std::move(icon_)) {
        Delete(window);
    }
}

void TrayIcon::Restore(HWND window) {
    if (!icon_) {
        return;
    }
    NOTIFYICONDATAA record = Record(window, tooltip_);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = TrayCallbackMessage;
    record.hIcon = icon_.get();
    Shell_NotifyIconA(NIM_ADD, &record);
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

} // namespace rt
