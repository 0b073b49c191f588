/*
 * Checks the control tables and the windows loaded from them. It covers the settings form's tab
 * order, that every control name the program looks up and every caption exists in its form, and
 * that LoadWindow makes one child per table entry. Each child must be in table order by stacking,
 * with a fitting class, its table place and text, and WS_CLIPSIBLINGS. It also checks that text
 * converts through code page 936 whatever the system code page.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/forms/tab_order.h"
#include "runtime/forms/window.h"
#include "runtime/text/cp936.h"
#include "test_window.h"
#include "ui/overlay/overlay_form.h"
#include "ui/settings/settings_form.h"

namespace {

// Every control gets the same two true flags, so only its kind decides whether its index enters
// the order.
TEST(SettingsForm, TabOrderRunsFromTheButton) {
    std::vector<rt::TabStop> stops;
    for (const rt::ControlData& control : SettingsWindow.controls) {
        stops.push_back({rt::IsTabStopKind(control.kind), true, true});
    }
    std::vector<std::string> names;
    for (std::size_t index : rt::TabOrder(stops)) {
        names.emplace_back(SettingsWindow.controls[index].name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"按钮1", "编辑框1", "颜色选择器1", "编辑框2",
                                               "编辑框3", "编辑框4"}));
}

// A linear scan that returns the first control with that name, or null when none has it.
const rt::ControlData* FindInForm(const rt::WindowData& form, rt::ControlName name) {
    for (const rt::ControlData& control : form.controls) {
        if (std::string_view(control.name) == name) {
            return &control;
        }
    }
    return nullptr;
}

TEST(NamedControls, EveryNameTheProgramUsesIsInItsForm) {
    struct Use {
        const rt::WindowData& form;
        rt::ControlName name;
    };
    const Use uses[] = {
        {SettingsWindow, TextBox}, {SettingsWindow, ColorPicker}, {SettingsWindow, FontSizeBox},
        {SettingsWindow, XBox},    {SettingsWindow, YBox},        {SettingsWindow, AddButton},
        {OverlayWindow, Canvas},
    };
    for (const Use& use : uses) {
        EXPECT_NE(FindInForm(use.form, use.name), nullptr)
            << use.form.name << " lacks " << use.name;
    }
}

// ASSERT ends the test at the first caption with no control behind it, since label would be null.
TEST(NamedControls, EveryCaptionIsALabelOfTheSameForm) {
    for (const rt::WindowData* form : {&SettingsWindow, &OverlayWindow}) {
        for (const rt::ControlData& control : form->controls) {
            if (control.caption == nullptr) {
                continue;
            }
            const rt::ControlData* label = FindInForm(*form, control.caption);
            ASSERT_NE(label, nullptr) << control.name << ": " << control.caption;
            EXPECT_EQ(label->kind, rt::ControlKind::Label) << control.name;
        }
    }
}

// Names longer than 63 characters are cut short.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The class a control of each kind is made of; the runtime's own kinds have
// classes of their own.
bool ClassFits(rt::ControlKind kind, const std::wstring& actual) {
    switch (kind) {
    case rt::ControlKind::Label:
        return _wcsicmp(actual.c_str(), L"Static") == 0;
    case rt::ControlKind::EditBox:
        return _wcsicmp(actual.c_str(), L"Edit") == 0;
    case rt::ControlKind::Button:
        return _wcsicmp(actual.c_str(), L"Button") == 0;
    case rt::ControlKind::ColorPicker:
    case rt::ControlKind::Canvas:
        return !actual.empty();
    }
    return false;
}

// GW_CHILD and GW_HWNDNEXT walk the children in stacking order, which must match the table entry
// for entry. A child left over after the table ends means an extra control.
TEST(LoadedForm, ControlsStandWhereTheTableSaysInItsStackingOrder) {
    rt::Window* window = rt::LoadWindow(SettingsWindow);
    ASSERT_NE(window, nullptr);
    HWND child = GetWindow(window->hwnd, GW_CHILD);
    for (const rt::ControlData& data : SettingsWindow.controls) {
        ASSERT_NE(child, nullptr) << data.name << " is missing";
        EXPECT_TRUE(ClassFits(data.kind, ClassOf(child))) << data.name;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(HWND_DESKTOP, window->hwnd, reinterpret_cast<POINT*>(&rect), 2);
        const rt::Geometry& g = data.geometry;
        EXPECT_EQ(rect.left, g.left) << data.name;
        EXPECT_EQ(rect.top, g.top) << data.name;
        EXPECT_EQ(rect.right - rect.left, g.width) << data.name;
        EXPECT_EQ(rect.bottom - rect.top, g.height) << data.name;
        if (data.kind != rt::ControlKind::ColorPicker) {
            EXPECT_EQ(rt::WindowText(child), rt::TextFromWide(data.text)) << data.name;
        }
        // Overlapping controls clip each other: the one higher in the order shows.
        EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CLIPSIBLINGS) << data.name;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "a control the table does not have";
    DestroyWindow(window->hwnd);
}

// Checks the round trip of a full-width two-byte sequence and that empty text stays empty.
TEST(Text, CodePage936WhateverTheSystemCodePage) {
    const std::string gbk = "\xD6\xD0\xCE\xC4"
                            "A"; // 中文A
    EXPECT_EQ(rt::WideFromText(gbk), L"中文A");
    EXPECT_EQ(rt::TextFromWide(L"中文A"), gbk);
    EXPECT_EQ(rt::TextFromWide(rt::WideFromText("\xA3\xB1")), "\xA3\xB1"); // full-width 1
    EXPECT_TRUE(rt::WideFromText("").empty());
}

} // namespace
