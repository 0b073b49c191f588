/*
 * These tests check small rule functions, each on its own. The rules cover the flags and extended
 * style for a layered window, coordinate clamping and centring, a list of exit routines, the
 * fixed-size text of fatal messages, colour words, waits that back off, and tray messages and
 * tooltips. The only shared state is g_calls, which both exit-routine tests clear before they use
 * it.
 */
#include <gtest/gtest.h>

#include "platform/layered/layered_rules.h"
#include "runtime/controls/color_words.h"
#include "runtime/forms/geometry.h"
#include "runtime/process/exit_routines.h"
#include "runtime/process/fatal_text.h"
#include "runtime/tray/tray_rules.h"

#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

namespace {

// A non-zero key adds the colour-key flag, and a non-zero alpha adds the alpha flag. When both are
// zero, the alpha flag alone is set, so the window shows at opacity 0.
TEST(LayeredRules, FlagsFollowKeyThenAlpha) {
    struct Case {
        std::uint8_t alpha;
        std::uint32_t key;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {100, 0x00FF8800, layered::FlagColorKey | layered::FlagAlpha},
        {100, 0, layered::FlagAlpha},           // black is no key: the whole window at 100
        {0, 0x00FF8800, layered::FlagColorKey}, // no overall opacity, key only
        {0, 0, layered::FlagAlpha},             // both 0: invisible
        {255, 0x00000001, layered::FlagColorKey | layered::FlagAlpha},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layered::TransparencyFlags(c.alpha, c.key), c.flags)
            << "alpha " << int(c.alpha) << " key " << c.key;
    }
}

// With click-through, WS_EX_LAYERED (0x00080000) and WS_EX_TRANSPARENT (0x20) are added to the
// other bits. Without it, only WS_EX_LAYERED remains, and the other bits and 0x20 are dropped.
TEST(LayeredRules, ClickThroughKeepsBitsOtherwiseLayeredAlone) {
    constexpr std::int32_t other = 0x00000008 | 0x00000100; // topmost, window edge
    EXPECT_EQ(layered::TransparencyExStyle(other, true), other | 0x00080020);
    EXPECT_EQ(layered::TransparencyExStyle(other | 0x20, false), 0x00080000);
    const std::int32_t once = layered::TransparencyExStyle(other, true);
    // Applying click-through a second time changes nothing.
    EXPECT_EQ(layered::TransparencyExStyle(once, true), once);
}

// Coordinates are held to -32627 through 32627, and extents to 0 through 32627.
TEST(Geometry, ClampsAtTheRuntimeLimits) {
    EXPECT_EQ(rt::ClampCoordinate(40000), 32627);
    EXPECT_EQ(rt::ClampCoordinate(-40000), -32627);
    EXPECT_EQ(rt::ClampCoordinate(-20), -20);
    EXPECT_EQ(rt::ClampExtent(-1), 0);
    EXPECT_EQ(rt::ClampExtent(32628), 32627);
    EXPECT_EQ(rt::ClampExtent(1920), 1920);
    // CentredEdge halves the difference between the two sizes and truncates: (1920 - 337) / 2 is
    // 791.5, which gives 791, and (768 - 531) / 2 is 118.5, which gives 118.
    EXPECT_EQ(rt::CentredEdge(1920, 337), 791);
    EXPECT_EQ(rt::CentredEdge(768, 531), 118);
    EXPECT_EQ(rt::CentredEdge(100, 141), -20); // truncates toward zero
}

// Records which routine ran, in the order they ran.
std::vector<int> g_calls;
void First() {
    g_calls.push_back(1);
}
void Second() {
    g_calls.push_back(2);
}

// The second registration of First is ignored and does not move it. The second RunAll runs nothing
// more, so each routine runs once in all, in the order 1 then 2.
TEST(ExitRoutines, EachOnceInOrderOfRegistration) {
    g_calls.clear();
    rt::ExitRoutineList list;
    list.Register(First);
    list.Register(Second);
    list.Register(First);
    EXPECT_EQ(list.Count(), 2u);
    list.RunAll();
    list.RunAll();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
}

// Clear drops the registered routines, so RunAll finds none.
TEST(ExitRoutines, ClearedListRunsNothing) {
    g_calls.clear();
    rt::ExitRoutineList list;
    list.Register(First);
    list.Clear();
    list.RunAll();
    EXPECT_TRUE(g_calls.empty());
}

// The report puts a heading and two CRLF pairs before the message. The allocation message prints
// the byte count in decimal, including 0. The export message quotes both the DLL and the export.
TEST(FatalText, ReportCarriesTheMessage) {
    EXPECT_EQ(std::wstring(rt::FatalReportText(L"载入启动窗口失败").Get()),
              L"运行时出错!\r\n\r\n错误信息：载入启动窗口失败");
    EXPECT_EQ(std::wstring(rt::AllocationFailureMessage(6220854).Get()),
              L"分配 6220854 字节内存失败!");
    EXPECT_EQ(std::wstring(rt::AllocationFailureMessage(0).Get()), L"分配 0 字节内存失败!");
    EXPECT_EQ(
        std::wstring(rt::MissingExportMessage(L"user32.dll", L"SetLayeredWindowAttributes").Get()),
        L"无法找到指定DLL库文件“user32.dll”中的输出命令“SetLayeredWindowAttributes”");
}

// Capacity counts the terminating null, so a 2000-character message keeps Capacity - 1 characters.
TEST(FatalText, OverlongTextIsCutNotOverrun) {
    const std::wstring longName(2000, L'x');
    const std::wstring text = rt::FatalReportText(longName.c_str()).Get();
    EXPECT_EQ(text.size(), rt::FixedText::Capacity - 1);
}

// A LibraryError holds a description and the exception type that the message names.
constexpr rt::LibraryError OutOfRange{L"下标越界", L"std::out_of_range"};

// LibraryErrorMessage takes a va_list, so this wrapper builds one from its own arguments. The text
// is copied into a wstring before va_end.
std::wstring OutOfRangeMessage(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::wstring message = rt::LibraryErrorMessage(OutOfRange, format, args).Get();
    va_end(args);
    return message;
}

// Only %zu, %s and %% are converted. %d and a lone trailing % are copied as written.
TEST(FatalText, LibraryMessagesAreFormattedAsTheLibraryFormatsItsOwn) {
    EXPECT_EQ(OutOfRangeMessage("basic_string::at: __n (which is %zu) >= this->size() "
                                "(which is %zu)",
                                std::size_t{3}, std::size_t{0}),
              L"C++ 运行库出错：下标越界（std::out_of_range：basic_string::at: __n (which is 3) "
              L">= this->size() (which is 0)）");
    EXPECT_EQ(OutOfRangeMessage("%s: __pos (which is %zu) > this->size() (which is %zu)",
                                "basic_string::substr", std::size_t{4294967295u}, std::size_t{7}),
              L"C++ 运行库出错：下标越界（std::out_of_range：basic_string::substr: __pos "
              L"(which is 4294967295) > this->size() (which is 7)）");
    // Only what the library uses is a conversion; the rest stands as written.
    EXPECT_EQ(OutOfRangeMessage("100%% %s, %d and %", "done"),
              L"C++ 运行库出错：下标越界（std::out_of_range：100% done, %d and %）");
    // When no format is given, the parentheses hold the type name alone, with no colon and no
    // detail.
    EXPECT_EQ(std::wstring(rt::LibraryErrorMessage(OutOfRange).Get()),
              L"C++ 运行库出错：下标越界（std::out_of_range）");
}

// Cutting also applies to text that was expanded from a %s argument.
TEST(FatalText, AnOverlongLibraryMessageIsCutNotOverrun) {
    const std::string longName(2000, 'x');
    EXPECT_EQ(OutOfRangeMessage("%s", longName.c_str()).size(), rt::FixedText::Capacity - 1);
}

// The channels are read from the low byte up: 0x16 is 22 red, 0xAF is 175 green and 0xF1 is 241
// blue.
TEST(ColorWords, RedGreenBlueInTheWindowsLanguage) {
    const std::pair<rt::Color, const wchar_t*> cases[] = {
        {0x00F1AF16, L"红 22，绿 175，蓝 241"}, // channels in COLORREF order: red lowest
        {0x00000000, L"红 0，绿 0，蓝 0"},
        {0x00FFFFFF, L"红 255，绿 255，蓝 255"},
        {0xFF0080FF, L"红 255，绿 128，蓝 0"}, // the top byte is no colour
    };
    for (const auto& [color, words] : cases) {
        EXPECT_EQ(rt::ColorWords(color), words) << color;
    }
}

// The waits double from 1000 and stay at 64000. The plan has no budget, so Next never returns
// nullopt.
TEST(Backoff, TheTrayAsksAgainAfterASecondThenTwiceAsLongUpToAMinuteForEver) {
    rt::Backoff retries(rt::TrayRetryPlan);
    const unsigned expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 64000, 64000};
    for (const unsigned wait : expected) {
        EXPECT_EQ(retries.Next(), wait);
    }
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(retries.Next(), 64000u) << "no budget: it never ends";
    }
    retries.Reset();
    EXPECT_EQ(retries.Next(), 1000u);
}

TEST(Backoff, AFirstWaitLongerThanTheLongestIsTheLongest) {
    // The first value, 5000, is above the third, 3000, which every wait here is held to. Three
    // waits of 3000 add up to 9000, the fourth value, and after that Next gives nothing.
    rt::Backoff waits({5000, 2, 3000, 9000});
    EXPECT_EQ(waits.Next(), 3000u);
    EXPECT_EQ(waits.Next(), 3000u);
    EXPECT_EQ(waits.Next(), 3000u);
    EXPECT_EQ(waits.Next(), std::nullopt) << "the budget is spent";
}

// WM_LBUTTONUP (0x202) gives 1. WM_LBUTTONDBLCLK (0x203) and NIN_KEYSELECT give 2. WM_RBUTTONUP
// (0x205) and WM_CONTEXTMENU (0x7B) give 3. Every other message gives no code.
TEST(TrayRules, MouseMessagesToCodes) {
    EXPECT_EQ(rt::TrayEventCode(0x202), 1);
    EXPECT_EQ(rt::TrayEventCode(0x203), 2);
    EXPECT_EQ(rt::TrayEventCode(0x205), 3);
    EXPECT_EQ(rt::TrayEventCode(0x7B), 3);
    EXPECT_EQ(rt::TrayEventCode(0x401), 2); // NIN_KEYSELECT: Enter or Space on the icon
    // NIN_SELECT comes after a single left click as well.
    for (unsigned other : {0x200u, 0x201u, 0x204u, 0x206u, 0x207u, 0x208u, 0x209u, 0x400u}) {
        EXPECT_FALSE(rt::TrayEventCode(other).has_value()) << other;
    }
    // This value is WM_APP (0x8000) plus 0x64.
    EXPECT_EQ(rt::TrayCallbackMessage, 0x8064u);
}

// The length is held to 127 bytes, a two-byte character is never split, and the text ends at the
// first null.
TEST(TrayRules, TooltipCutAt127BytesOnACharacterBoundary) {
    EXPECT_EQ(rt::TooltipLength(""), 0u);
    EXPECT_EQ(rt::TooltipLength(std::string(200, 'a')), 127u);
    EXPECT_EQ(rt::TooltipLength(std::string(127, 'a')), 127u);
    // 126 ASCII bytes and a double-byte character: the character does not fit whole.
    EXPECT_EQ(rt::TooltipLength(std::string(126, 'a') + "\xD6\xD0"), 126u);
    // Here, 125 bytes plus the two-byte character make exactly 127, so it fits.
    EXPECT_EQ(rt::TooltipLength(std::string(125, 'a') + "\xD6\xD0"), 127u);
    EXPECT_EQ(rt::TooltipLength(std::string("ab\0cd", 5)), 2u);
}

} // namespace
