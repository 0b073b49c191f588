#pragma once
#include <span>

#include "runtime/controls/control_data.h"
#include "runtime/picture/background.h"

// Windows are declared as constant form data, each with the table of its
// controls and the program's handlers of its events.
namespace rt {

using TrayHandler = void (*)(int code);

enum class Border { Fixed, None };

struct WindowData {
    const char* name;
    const wchar_t* title;
    Border border;
    bool minimizeBox;
    int width; // outer size
    int height;
    Color background;
    PictureMode pictureMode;
    bool visible;
    bool showInTaskbar;
    bool escCloses;
    const wchar_t* icon; // icon group resource, or none
    std::span<const ControlData> controls;
    Handler onCreated = nullptr;
    Handler onFirstActivated = nullptr;
    TrayHandler onTrayEvent = nullptr;
    // The shell never takes it for a full-screen program, whatever its size.
    bool neverFullScreen = false;
};

} // namespace rt
