/*
 * These tests check, through IAccessible, what a screen reader gets from a loaded form and from a
 * colour picker's palette. SetUp enters a single-threaded apartment, hooks this process's focus
 * and value-change events into g_events, and loads the form. TearDown undoes these steps in
 * reverse order. Controls are reached by their index in CaptionedControls. The palette is opened
 * by sending Space to a focused picker, and keys are sent straight to the focused window. The last
 * test checks that a thread in the multithreaded apartment gets no object.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/access/accessible.h"
#include "runtime/controls/color_picker.h"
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

// Releases the COM reference when the owning unique_ptr goes out of scope.
struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using Accessible = std::unique_ptr<IAccessible, Releaser>;

// The client object as a screen reader gets it.
Accessible ObjectOf(HWND window) {
    // This starts null, so a call that writes nothing gives an empty Accessible, which the tests
    // assert against.
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&object));
    return Accessible(object);
}

// A VT_I4 VARIANT names a child by its id. CHILDID_SELF names the object itself.
VARIANT Child(LONG id) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// This reads any string property through a member pointer. A failure or a null BSTR gives
// "(none)", so an expectation fails with readable text.
std::wstring Text(IAccessible& object, LONG child,
                  HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    if (FAILED((object.*property)(Child(child), &text)) || text == nullptr) {
        return L"(none)";
    }
    // The BSTR belongs to the caller, so it is copied with its stored length and then freed.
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

// Gives -1 when the call fails or the answer is not a VT_I4. No role or state used here is -1.
LONG Number(IAccessible& object, LONG child,
            HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*)) {
    VARIANT answer{};
    return SUCCEEDED((object.*property)(Child(child), &answer)) && answer.vt == VT_I4 ? answer.lVal
                                                                                      : -1;
}
LONG Role(IAccessible& object, LONG child = CHILDID_SELF) {
    return Number(object, child, &IAccessible::get_accRole);
}
LONG State(IAccessible& object, LONG child) {
    return Number(object, child, &IAccessible::get_accState);
}

// A child id comes back as VT_I4. Any other answer, such as no focus, gives -1.
LONG Focus(IAccessible& object) {
    VARIANT focus{};
    return SUCCEEDED(object.get_accFocus(&focus)) && focus.vt == VT_I4 ? focus.lVal : -1;
}

struct Event {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
    bool operator==(const Event&) const = default;
};

std::vector<Event> g_events;

// The hook callback. It keeps only the fields that Raised compares.
void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                     DWORD) {
    g_events.push_back({event, window, object, child});
}

bool Raised(const Event& event) {
    return std::find(g_events.begin(), g_events.end(), event) != g_events.end();
}

// The fixture makes each test start with an empty record of events and a freshly loaded form.
class AccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // In context, so that an event reaches the record before the call that raised it returns.
        hook_ =
            SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, GetModuleHandleW(nullptr),
                            Record, GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
        // The events are cleared after hooking and before loading, so events raised while the form
        // loads are kept.
        g_events.clear();
        window_ = rt::LoadWindow(CaptionedForm);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // window_ is null when loading failed, and then there is nothing to destroy.
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
        UnhookWinEvent(hook_);
        CoUninitialize();
    }

    // The index follows CaptionedControls: 1 is the edit box, 3 the picker and 5 the button.
    HWND Control(int index) const { return window_->controls[index].hwnd; }

    // Opens the picker's palette from the keyboard; the palette then has the focus.
    HWND OpenPalette(HWND picker) {
        SetFocus(picker);
        SendMessageW(picker, WM_KEYDOWN, VK_SPACE, 1);
        // Returns null when the focus stayed on the picker, which means no palette opened.
        return GetFocus() != picker ? GetFocus() : nullptr;
    }

    // Goes where the keyboard would send it, without pumping: see ColorPickerTest.
    static void Key(WPARAM key) { SendMessageW(GetFocus(), WM_KEYDOWN, key, 1); }

    HWINEVENTHOOK hook_ = nullptr;
    rt::Window* window_ = nullptr;
};

TEST_F(AccessibleTest, ControlsAreNamedByTheirCaptionsWithTheirRolesAndValues) {
    struct Case {
        int control;
        const wchar_t* name;
        LONG role;
        const wchar_t* value;
    };
    // The edit box and the picker are named by the text of the label their caption points to. The
    // button has no caption and is named by its own text. The picker's value is the colour words
    // of 0x00F1AF16.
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

TEST_F(AccessibleTest, PaletteItemsAreNamedByTheirColoursAndTellTheirState) {
    // A second picker whose current colour is black, which is item 1 of the palette.
    HWND black = rt::CreateColorPicker(window_->hwnd, 10, 60, 60, 24, 0, 96, rt::StockGuiFont());
    ASSERT_NE(black, nullptr);
    HWND palette = OpenPalette(black);
    ASSERT_NE(palette, nullptr);
    const Accessible object = ObjectOf(palette);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Role(*object), ROLE_SYSTEM_LIST);
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    // The palette has 40 colour cells, then an entry for other colours as child 41.
    EXPECT_EQ(count, 41);
    constexpr LONG Focusable = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // Black, the current colour, is marked and highlighted.
    const std::tuple<LONG, const wchar_t*, LONG> items[] = {
        {1, L"红 0，绿 0，蓝 0", Focusable | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
        {2, L"红 153，绿 51，蓝 0", Focusable},
        {40, L"红 255，绿 255，蓝 255", Focusable},
        {41, L"其它颜色...", Focusable},
    };
    RECT window{};
    GetWindowRect(palette, &window);
    for (const auto& [item, name, state] : items) {
        IDispatch* child = nullptr;
        // S_FALSE means the item has no object of its own, so its properties are asked from the
        // palette by child id.
        EXPECT_EQ(object->get_accChild(Child(item), &child), S_FALSE) << item;
        EXPECT_EQ(Name(*object, item), name) << item;
        EXPECT_EQ(Role(*object, item), ROLE_SYSTEM_LISTITEM) << item;
        EXPECT_EQ(State(*object, item), state) << item;
        // Each item lies inside the palette, and the point in its middle is its own.
        LONG left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Child(item)), S_OK) << item;
        EXPECT_GT(width, 0) << item;
        EXPECT_GT(height, 0) << item;
        EXPECT_GE(left, window.left) << item;
        EXPECT_GE(top, window.top) << item;
        EXPECT_LE(left + width, window.right) << item;
        EXPECT_LE(top + height, window.bottom) << item;
        VARIANT hit{};
        ASSERT_EQ(object->accHitTest(left + width / 2, top + height / 2, &hit), S_OK) << item;
        EXPECT_EQ(hit.vt, VT_I4) << item;
        EXPECT_EQ(hit.lVal, item) << item;
    }
    EXPECT_EQ(Focus(*object), 1);
    // Escape closes the palette before TearDown.
    Key(VK_ESCAPE);
}

TEST_F(AccessibleTest, FocusInThePaletteAndThePickedValueAreAnnounced) {
    // The picker from the form, whose colour is not one of the palette's cells.
    HWND picker = Control(3);
    HWND palette = OpenPalette(picker);
    ASSERT_NE(palette, nullptr);
    // The colour is in no cell: the entry below the grid has the focus.
    EXPECT_TRUE(Raised({EVENT_OBJECT_FOCUS, palette, OBJID_CLIENT, 41}));
    const Accessible object = ObjectOf(palette);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Focus(*object), 41);
    // Up to the first cell of the last row, Right to the next.
    const std::tuple<WPARAM, LONG> moves[] = {{VK_UP, 33}, {VK_RIGHT, 34}};
    for (const auto& [key, item] : moves) {
        Key(key);
        EXPECT_TRUE(Raised({EVENT_OBJECT_FOCUS, palette, OBJID_CLIENT, item})) << item;
        EXPECT_EQ(Focus(*object), item);
        EXPECT_EQ(State(*object, item) & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED) << item;
    }
    EXPECT_FALSE(Raised({EVENT_OBJECT_VALUECHANGE, picker, OBJID_CLIENT, CHILDID_SELF}))
        << "moving the focus picks nothing";
    // Enter picks the focused cell, 34, and the value change is raised on the picker, not on the
    // palette.
    Key(VK_RETURN);
    EXPECT_TRUE(Raised({EVENT_OBJECT_VALUECHANGE, picker, OBJID_CLIENT, CHILDID_SELF}));
    const Accessible picked = ObjectOf(picker);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(Value(*picked), L"红 255，绿 204，蓝 153");
}

// A client's calls come through the apartment of the window's thread. The
// objects are single-threaded, so a thread in the multithreaded apartment
// gets the default answer, as when no screen reader asks.
DWORD WINAPI AskFromTheMultithreadedApartment(void* answer) {
    // This thread enters the multithreaded apartment before it makes its button accessible.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HWND button = CreateWindowExW(0, L"BUTTON", L"button", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    rt::MakeAccessible(button);
    *static_cast<LRESULT*>(answer) =
        SendMessageW(button, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    DestroyWindow(button);
    CoUninitialize();
    return 0;
}

TEST(AccessibleApartment, AMultithreadedThreadGetsNoObject) {
    rt::EndAccessibility(); // the apartment that earlier tests entered on this thread
    // This starts at -1, so a thread that never writes its answer fails the check.
    LRESULT answer = -1;
    HANDLE thread = CreateThread(nullptr, 0, AskFromTheMultithreadedApartment, &answer, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(answer, 0);
}

} // namespace
