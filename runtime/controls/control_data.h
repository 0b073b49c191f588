#pragma once

#include "runtime/picture/color.h"

// Controls are declared as constant data: what kind each one is, where it
// sits, what it holds at start and which of the program's handlers its
// clicks run. The form runtime builds the live controls from these tables.
namespace rt {

using Handler = void (*)();

// The name a form gives a control; the program addresses the control by it.
using ControlName = const char*;

enum class ControlKind { Label, EditBox, ColorPicker, Button, Canvas };

enum class EditMode { Ordinary, Integer };

struct Geometry {
    int left;
    int top;
    int width;
    int height;
};

struct ControlData {
    ControlName name;
    ControlKind kind;
    Geometry geometry;
    const wchar_t* text = L"";
    ControlName caption = nullptr; // the label whose text names the control to screen readers
    Color color = 0;               // a colour picker's value, a canvas's background
    bool wraps = false;            // a label whose text wraps from its top edge
    bool multiline = false;        // an edit box of several lines
    EditMode editMode = EditMode::Ordinary;
    int fontHeight = 0; // an own font of this character height; 0: the GUI font
    Handler onClicked = nullptr;
};

// Labels and canvases never take the keyboard focus; every other kind is a tab stop.
inline bool IsTabStopKind(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::Canvas;
}

} // namespace rt
