/*
 * Rebuilds the executable's DEFAULT_ICON group resource as an ICO file in memory. BuildIconFile
 * reads the group's image count and directory, then fetches each entry's RT_ICON image by id. It
 * writes a header, one 16-byte entry per image with a file offset where the resource held an id,
 * and then the images. TrayIconData builds the file once and then returns views of that same
 * vector; a missing or short group gives an empty span.
 */
#include "resources/tray_icon_data.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 2)
// Packing 2 makes this 14 bytes, the size of one directory entry in the group resource.
struct GroupEntry { // GRPICONDIRENTRY
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

// A failed find, load or lock gives an empty span, so a missing resource reads as zero bytes.
std::span<const std::uint8_t> Resource(const wchar_t* name, const wchar_t* type) {
    const HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

// Little-endian, as ICO stores it: 0x0102 appends 02, then 01.
void Append16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Append16(out, value & 0xFFFF);
    Append16(out, value >> 16);
}

// An ICO file laid out as the icon compiler found it: header, directory,
// then the images in directory order.
std::vector<std::uint8_t> BuildIconFile() {
    const auto group = Resource(L"DEFAULT_ICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (group.size() < 6) {
        return {};
    }
    // The count is little-endian at bytes 4 and 5: bytes 03 00 give 3 images.
    const unsigned count = group[4] | group[5] << 8;
    // Three entries need 6 + 3 * 14 = 48 bytes; a shorter group stops here, before the memcpy can
    // read past it.
    if (group.size() < 6 + count * sizeof(GroupEntry)) {
        return {};
    }
    std::vector<std::span<const std::uint8_t>> images;
    std::vector<GroupEntry> entries(count);
    std::memcpy(entries.data(), group.data() + 6, count * sizeof(GroupEntry));
    for (const GroupEntry& entry : entries) {
        // A missing image gives an empty span, and its entry is still written with size 0.
        images.push_back(Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3))); // RT_ICON
    }
    // The first image follows the header and the directory: for 3 images, 6 + 48 = 54.
    std::uint32_t offset = 6 + 16 * count;
    std::size_t total = offset;
    for (const auto& image : images) {
        total += image.size();
    }
    // One allocation of the final size: grown step by step, the vector would
    // leave freed blocks of up to the file's size behind in the heap.
    std::vector<std::uint8_t> file;
    file.reserve(total);
    Append16(file, 0);
    Append16(file, 1);
    Append16(file, count);
    for (unsigned i = 0; i < count; ++i) {
        const GroupEntry& entry = entries[i];
        file.insert(file.end(), {entry.width, entry.height, entry.colorCount, entry.reserved});
        Append16(file, entry.planes);
        Append16(file, entry.bitCount);
        Append32(file, static_cast<std::uint32_t>(images[i].size()));
        Append32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) {
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

} // namespace

std::span<const std::uint8_t> TrayIconData() {
    // A function-local static is built on the first call only, so an empty result stays empty for
    // the rest of the process.
    static const std::vector<std::uint8_t> file = BuildIconFile();
    return file;
}
