#include "runtime/controls/text_layout.h"

#include "runtime/system/mul_div.h"

#include <cstdint>
#include <limits>

namespace rt {

std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t begin = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\r' && text[i] != '\n') {
            ++i;
            continue;
        }
        lines.push_back({begin, i - begin, true});
        ++i;
        if (i < text.size() && text[i] == '\n') {
            ++i;
        }
        begin = i;
    }
    lines.push_back({begin, text.size() - begin, false});
    return lines;
}

std::vector<PlacedLine> PlaceLines(std::string_view text, int top,
                                   const std::function<int(std::string_view)>& lineHeight) {
    std::vector<PlacedLine> placed;
    // Many lines of a huge font run past the range of a coordinate; those
    // lines lie far below any screen and are left out.
    std::int64_t y = top;
    for (const TextLine& line : SplitLines(text)) {
        if (y > std::numeric_limits<int>::max()) {
            break;
        }
        const std::string_view piece = text.substr(line.begin, line.length);
        if (!piece.empty()) {
            placed.push_back({line.begin, line.length, static_cast<int>(y)});
        }
        if (line.breakFollows) {
            y += std::int64_t{lineHeight(piece.empty() ? std::string_view("W") : piece)} + 2;
        }
    }
    return placed;
}

int CanvasFontHeight(int points, int pixelsPerInch) {
    return -MulDivRounded(points < 0 ? 0 : points, pixelsPerInch, 72);
}

} // namespace rt
