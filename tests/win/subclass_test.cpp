#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "runtime/system/window_class.h"

namespace {

// Each layer notes its name, then passes the message on; a layer's state
// notes its end in the same log.
struct Layer {
    Layer(std::string n, std::string* l) : name(std::move(n)), log(l) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer() { *log += "~" + name; }
    std::string name;
    std::string* log;
};

constexpr UINT Probe = WM_APP + 7;

LRESULT HandleLayer(HWND window, Layer& layer, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Probe) {
        *layer.log += layer.name;
        if (wParam == 1 && layer.name == "outer") {
            return 42; // handled here: nothing below sees it
        }
    }
    return rt::PassOn(window, message, wParam, lParam);
}

// A second handler type, so that the two layers are two subclasses.
LRESULT HandleOuter(HWND window, Layer& layer, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleLayer(window, layer, message, wParam, lParam);
}

TEST(Subclass, LayersRunOutermostFirstAndEndWithTheControl) {
    std::string log;
    HWND control = CreateWindowExW(0, L"STATIC", L"text", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE((rt::SubclassWithState<Layer, HandleLayer>(
        control, std::make_unique<Layer>("inner", &log))));
    ASSERT_TRUE((rt::SubclassWithState<Layer, HandleOuter>(
        control, std::make_unique<Layer>("outer", &log))));

    SendMessageW(control, Probe, 0, 0);
    EXPECT_EQ(log, "outerinner");
    log.clear();
    EXPECT_EQ(SendMessageW(control, Probe, 1, 0), 42);
    EXPECT_EQ(log, "outer") << "a message a layer keeps goes no further";

    wchar_t text[16] = {};
    GetWindowTextW(control, text, 16);
    EXPECT_STREQ(text, L"text") << "what the layers pass on reaches the control";

    log.clear();
    DestroyWindow(control);
    EXPECT_EQ(log, "~inner~outer") << "each state ends after the control's last message";
}

} // namespace
