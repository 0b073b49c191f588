#include "runtime/controls/text_layout.h"

#include <algorithm>

#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<rt::TextLine> lines = rt::SplitLines(text);

    // The lines and their breaks tile the text without gaps: a break is one
    // CR or LF, plus the LF right after it.
    FUZZ_CHECK(!lines.empty());
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const rt::TextLine& line = lines[i];
        FUZZ_CHECK(line.begin == next && line.length <= size - line.begin);
        FUZZ_CHECK(text.substr(line.begin, line.length).find_first_of("\r\n") ==
                   std::string_view::npos);
        const std::size_t end = line.begin + line.length;
        FUZZ_CHECK(line.breakFollows == (i + 1 < lines.size()));
        if (!line.breakFollows) {
            FUZZ_CHECK(end == size);
            break;
        }
        FUZZ_CHECK(end < size && (text[end] == '\r' || text[end] == '\n'));
        next = end + 1;
        if (next < size && text[next] == '\n') {
            ++next;
        }
    }

    // Extents differ from piece to piece so that a line at the wrong place
    // shows, and stay small so that no sum of them can overflow.
    const auto extent = [](std::size_t length) {
        return rt::TextExtent{static_cast<int>(length % 13), static_cast<int>(length % 16)};
    };
    std::size_t measured = 0;
    const auto measure = [&](std::string_view piece) {
        const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
        const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
        FUZZ_CHECK(piece == "W" ||
                   (!piece.empty() && at >= begin && piece.size() <= size - (at - begin)));
        ++measured;
        return extent(piece.size());
    };
    const int top = size > 0 ? data[0] - 128 : 0;
    const std::vector<rt::PlacedLine> placed = rt::PlaceLines(text, top, measure);

    // Every non-empty line and every empty one before a break is measured once.
    std::size_t shown = 0;
    std::size_t expectedMeasures = 0;
    int y = top;
    for (const rt::TextLine& line : lines) {
        if (line.length > 0) {
            FUZZ_CHECK(shown < placed.size());
            const rt::PlacedLine& p = placed[shown++];
            FUZZ_CHECK(p.begin == line.begin && p.length == line.length && p.y == y);
            FUZZ_CHECK(p.extent.width == extent(line.length).width &&
                       p.extent.height == extent(line.length).height);
        }
        if (line.length > 0 || line.breakFollows) {
            ++expectedMeasures;
        }
        if (line.breakFollows) {
            y += extent(line.length > 0 ? line.length : 1).height + 2;
        }
    }
    FUZZ_CHECK(shown == placed.size() && measured == expectedMeasures);

    // The inked area lies on the canvas and holds every line's cell there,
    // and so the text's area.
    const int x = size > 1 ? data[1] - 128 : 0;
    const rt::PixelRect area = rt::InkedArea(placed, x, 200, 100);
    FUZZ_CHECK(area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0);
    FUZZ_CHECK(area.x + area.width <= 200 && area.y + area.height <= 100);
    const rt::PixelRect text_area = rt::TextArea(placed, x, 200, 100);
    FUZZ_CHECK(text_area.width == 0 ||
               (area.x <= text_area.x && area.y <= text_area.y &&
                text_area.x + text_area.width <= area.x + area.width &&
                text_area.y + text_area.height <= area.y + area.height));
    for (const rt::PlacedLine& line : placed) {
        const int left = std::max(x, 0);
        const int right = std::min(x + line.extent.width, 200);
        const int cellTop = std::max(line.y, 0);
        const int bottom = std::min(line.y + line.extent.height, 100);
        if (left < right && cellTop < bottom) {
            FUZZ_CHECK(area.x <= left && area.x + area.width >= right && area.y <= cellTop &&
                       area.y + area.height >= bottom);
        }
    }
    return 0;
}
