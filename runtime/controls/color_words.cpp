#include "runtime/controls/color_words.h"

namespace rt {

std::wstring ColorWords(Color color) {
    // The digits are written out by hand: std::to_wstring would link the C
    // library's wide formatting into the program, a tenth of its size.
    constexpr const wchar_t* Channels[] = {L"红 ", L"，绿 ", L"，蓝 "};
    std::wstring words;
    for (int channel = 0; channel < 3; ++channel) {
        const unsigned value = (color >> (8 * channel)) & 0xFF;
        words += Channels[channel];
        if (value >= 100) {
            words += static_cast<wchar_t>(L'0' + value / 100);
        }
        if (value >= 10) {
            words += static_cast<wchar_t>(L'0' + value / 10 % 10);
        }
        words += static_cast<wchar_t>(L'0' + value % 10);
    }
    return words;
}

} // namespace rt
