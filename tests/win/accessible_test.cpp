#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <string>

#include "runtime/forms/window.h"
#include "test_window.h"

namespace {

// Each control's caption is not the label stored before it, which is the one
// the system's proxies would name it after.
constexpr rt::ControlData CaptionedControls[] = {
    {.name = "标签甲",
     .kind = rt::ControlKind::Label,
     .geometry = {10, 10, 60, 20},
     .text = L"甲："},
    {.name = "编辑框",
     .kind = rt::ControlKind::EditBox,
     .geometry = {10, 30, 60, 24},
     .text = L"25",
     .caption = "标签乙"},
    {.name = "标签乙",
     .kind = rt::ControlKind::Label,
     .geometry = {80, 10, 60, 20},
     .text = L"乙："},
    {.name = "颜色选择器",
     .kind = rt::ControlKind::ColorPicker,
     .geometry = {80, 30, 60, 24},
     .caption = "标签丙",
     .color = 0x00F1AF16},
    {.name = "标签丙",
     .kind = rt::ControlKind::Label,
     .geometry = {150, 10, 40, 20},
     .text = L"丙："},
    {.name = "按钮",
     .kind = rt::ControlKind::Button,
     .geometry = {150, 30, 40, 24},
     .text = L"添加"},
};

constexpr rt::WindowData CaptionedForm = ShownTestForm(CaptionedControls);

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using Accessible = std::unique_ptr<IAccessible, Releaser>;

// The client object as a screen reader gets it.
Accessible ObjectOf(HWND window) {
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&object));
    return Accessible(object);
}

VARIANT Child(LONG id) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::wstring Text(IAccessible& object, LONG child,
                  HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    if (FAILED((object.*property)(Child(child), &text)) || text == nullptr) {
        return L"(none)";
    }
    std::wstring copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}
std::wstring Name(IAccessible& object, LONG child = CHILDID_SELF) {
    return Text(object, child, &IAccessible::get_accName);
}
std::wstring Value(IAccessible& object, LONG child = CHILDID_SELF) {
    return Text(object, child, &IAccessible::get_accValue);
}

LONG Number(IAccessible& object, LONG child,
            HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*)) {
    VARIANT answer{};
    return SUCCEEDED((object.*property)(Child(child), &answer)) && answer.vt == VT_I4 ? answer.lVal
                                                                                      : -1;
}
LONG Role(IAccessible& object, LONG child = CHILDID_SELF) {
    return Number(object, child, &IAccessible::get_accRole);
}

class AccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        window_ = rt::LoadWindow(CaptionedForm);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
        CoUninitialize();
    }

    HWND Control(int index) const { return window_->controls[index].hwnd; }

    rt::Window* window_ = nullptr;
};

TEST_F(AccessibleTest, ControlsAreNamedByTheirCaptionsWithTheirRolesAndValues) {
    struct Case {
        int control;
        const wchar_t* name;
        LONG role;
        const wchar_t* value;
    };
    const Case cases[] = {
        {1, L"乙：", ROLE_SYSTEM_TEXT, L"25"},
        {3, L"丙：", ROLE_SYSTEM_BUTTONDROPDOWN, L"红 22，绿 175，蓝 241"},
        {5, L"添加", ROLE_SYSTEM_PUSHBUTTON, nullptr},
    };
    for (const Case& c : cases) {
        const Accessible object = ObjectOf(Control(c.control));
        ASSERT_NE(object, nullptr) << c.control;
        EXPECT_EQ(Name(*object), c.name) << c.control;
        EXPECT_EQ(Role(*object), c.role) << c.control;
        if (c.value != nullptr) {
            EXPECT_EQ(Value(*object), c.value) << c.control;
        }
    }
}

} // namespace
