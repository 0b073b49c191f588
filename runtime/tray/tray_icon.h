#pragma once
#include <windows.h>

#include <shellapi.h>

#include <span>
#include <string>
#include <string_view>

#include "runtime/system/handles.h"
#include "runtime/tray/tray_rules.h"

namespace rt {

// The shell's Shell_NotifyIconA; a test puts a shell of its own in its place.
using ShellNotify = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAA* record);
extern ShellNotify NotifyShell;

// The one notification-area icon a window may show, under identifier 100.
// After Add it is the user's only handle on the program, so an icon the
// shell refuses or loses is added again.
class TrayIcon {
  public:
    // Shows the icon made from an ICO file, replaces the one shown, or, when
    // no icon can be made from the data, deletes the one shown. `name` is the
    // icon's accessible name, which no tooltip shows.
    void Set(HWND window, std::span<const std::uint8_t> iconFile, std::string_view name);
    // Deletes the icon shown, as when its window is destroyed.
    void Remove(HWND window);
    // Adds the icon again after the notification area was re-created.
    void Restore(HWND window);
    // The retry timer's tick: tries again to add the icon the shell refused.
    void Retry(HWND window);
    bool Shown() const { return static_cast<bool>(icon_); }
    // Whether the shell took the icon.
    bool InShell() const { return inShell_; }
    HICON Handle() const { return icon_.get(); }

  private:
    void Show(HWND window);

    UniqueIcon icon_;
    std::string name_;
    bool inShell_ = false;
    Backoff retries_{TrayRetryPlan};
};

// Makes an icon from an ICO file the way the notification area wants it.
UniqueIcon IconFromFile(std::span<const std::uint8_t> iconFile);

// The message that the shell broadcasts when the notification area is created anew.
UINT TaskbarCreatedMessage();

} // namespace rt
