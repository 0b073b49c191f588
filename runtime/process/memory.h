#pragma once
#include <cstddef>

namespace rt {

// Lets a test build refuse chosen allocations, to show what the program does
// when memory runs out. The filter returns false for a request to refuse.
using AllocationFilter = bool (*)(std::size_t size);
void SetAllocationFilter(AllocationFilter filter);
// Whether memory taken from outside the heap (a section a picture is drawn
// in) may be had; the filter decides for it as for the heap.
bool AllocationAllowed(std::size_t size);

} // namespace rt
