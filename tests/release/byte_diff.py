"""Where two builds of a file differ: runs of differing bytes, each named by
the PE header field, section or zip record it falls in, so that a time stamp
or a path that slipped in shows at a glance."""

import bisect
import struct

COFF_HEADER = [("Machine", 2), ("NumberOfSections", 2), ("TimeDateStamp", 4),
               ("PointerToSymbolTable", 4), ("NumberOfSymbols", 4),
               ("SizeOfOptionalHeader", 2), ("Characteristics", 2)]
# Sizes in the PE32 header; "ptr" fields are 8 bytes in PE32+, and BaseOfData is not there.
OPTIONAL_HEADER = [
    ("Magic", 2), ("MajorLinkerVersion", 1), ("MinorLinkerVersion", 1), ("SizeOfCode", 4),
    ("SizeOfInitializedData", 4), ("SizeOfUninitializedData", 4), ("AddressOfEntryPoint", 4),
    ("BaseOfCode", 4), ("BaseOfData", 4), ("ImageBase", "ptr"), ("SectionAlignment", 4),
    ("FileAlignment", 4), ("MajorOperatingSystemVersion", 2),
    ("MinorOperatingSystemVersion", 2), ("MajorImageVersion", 2), ("MinorImageVersion", 2),
    ("MajorSubsystemVersion", 2), ("MinorSubsystemVersion", 2), ("Win32VersionValue", 4),
    ("SizeOfImage", 4), ("SizeOfHeaders", 4), ("CheckSum", 4), ("Subsystem", 2),
    ("DllCharacteristics", 2), ("SizeOfStackReserve", "ptr"), ("SizeOfStackCommit", "ptr"),
    ("SizeOfHeapReserve", "ptr"), ("SizeOfHeapCommit", "ptr"), ("LoaderFlags", 4),
    ("NumberOfRvaAndSizes", 4)]
DATA_DIRECTORIES = ["Export", "Import", "Resource", "Exception", "Security", "BaseReloc",
                    "Debug", "Architecture", "GlobalPtr", "TLS", "LoadConfig", "BoundImport",
                    "IAT", "DelayImport", "CLR", "Reserved"]
ZIP_LOCAL = [("signature", 4), ("version needed", 2), ("flags", 2), ("method", 2),
             ("time", 2), ("date", 2), ("crc-32", 4), ("compressed size", 4),
             ("size", 4), ("name length", 2), ("extra length", 2)]
ZIP_CENTRAL = [("signature", 4), ("version made by", 2), ("version needed", 2), ("flags", 2),
               ("method", 2), ("time", 2), ("date", 2), ("crc-32", 4),
               ("compressed size", 4), ("size", 4), ("name length", 2), ("extra length", 2),
               ("comment length", 2), ("disk", 2), ("internal attributes", 2),
               ("external attributes", 4), ("local header offset", 4)]


def _fields(at, layout, prefix, pointer_size=4):
    """(start, name) of each field of a fixed layout placed at `at`."""
    fields = []
    for name, size in layout:
        fields.append((at, f"{prefix}{name}"))
        at += pointer_size if size == "ptr" else size
    return fields, at


def pe_regions(data):
    """(start, name) of the regions of a PE file, in file order."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    regions = [(0, "DOS header and stub"), (pe, "PE signature")]
    coff, optional = _fields(pe + 4, COFF_HEADER, "COFF header ")
    regions += coff
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    is64 = struct.unpack_from("<H", data, optional)[0] == 0x20B
    layout = [f for f in OPTIONAL_HEADER if not (is64 and f[0] == "BaseOfData")]
    header, at = _fields(optional, layout, "optional header ", 8 if is64 else 4)
    regions += header
    for name in DATA_DIRECTORIES:
        regions += [(at, f"data directory {name} RVA"), (at + 4, f"data directory {name} size")]
        at += 8
    table = optional + optional_size
    for i in range(sections):
        entry = table + 40 * i
        name = data[entry:entry + 8].rstrip(b"\0").decode(errors="replace")
        regions.append((entry, f"section header {name}"))
        raw_size, raw = struct.unpack_from("<II", data, entry + 16)
        if raw_size:
            regions.append((raw, f"section {name}"))
    regions.append((table + 40 * sections, "headers' padding"))
    return sorted(regions)


def zip_regions(data):
    """(start, name) of the records of a zip, walked from its local headers."""
    regions, at = [], 0
    while data[at:at + 4] == b"PK\3\4":
        fields, end = _fields(at, ZIP_LOCAL, "")
        flags, _, _, _, _, compressed, _, name_length, extra_length = struct.unpack_from(
            "<HHHHIIIHH", data, at + 6)
        name = data[end:end + name_length].decode(errors="replace")
        regions += [(start, f"local header of {name}: {field}") for start, field in fields]
        regions += [(end, f"local header of {name}: name"),
                    (end + name_length, f"local header of {name}: extra fields"),
                    (end + name_length + extra_length, f"data of {name}")]
        at = end + name_length + extra_length + compressed
        if flags & 8:
            regions.append((at, f"data descriptor of {name}"))
            at += 16 if data[at:at + 4] == b"PK\7\x08" else 12
    while data[at:at + 4] == b"PK\1\2":
        fields, end = _fields(at, ZIP_CENTRAL, "")
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        name = data[end:end + name_length].decode(errors="replace")
        regions += [(start, f"central directory of {name}: {field}") for start, field in fields]
        regions += [(end, f"central directory of {name}: name"),
                    (end + name_length, f"central directory of {name}: extra fields")]
        at = end + name_length + extra_length + comment_length
    regions.append((at, "end of central directory"))
    return regions


def regions_of(data):
    try:
        if data[:2] == b"MZ":
            return pe_regions(data)
        if data[:4] == b"PK\3\4":
            return zip_regions(data)
    except (struct.error, IndexError, UnicodeDecodeError):
        pass
    return [(0, "file")]


def differing_runs(a, b):
    """(start, end) of each run of differing bytes over the length both have."""
    runs, start = [], None
    for i in range(min(len(a), len(b))):
        if a[i] != b[i]:
            if start is None:
                start = i
        elif start is not None:
            runs.append((start, i))
            start = None
    if start is not None:
        runs.append((start, min(len(a), len(b))))
    return runs


def text_lines(data):
    """The lines of a text file, or None for a binary one."""
    try:
        text = data.decode()
    except UnicodeDecodeError:
        return None
    return None if "\0" in text else text.splitlines()


def describe(a, b, limit=12):
    """Lines that say where b differs from a: none when their bytes are the
    same, at least one whenever they are not. A text file's difference is
    told by its lines; one that its lines do not show (a line ending, a final
    newline) and a binary file's, by runs of differing bytes, gathered by the
    field, section or record they fall in."""
    if a == b:
        return []
    lines_a, lines_b = text_lines(a), text_lines(b)
    if lines_a is not None and lines_b is not None:
        changed = [(i, x, y) for i, (x, y) in enumerate(zip(lines_a, lines_b)) if x != y]
        lines = [f"line {i + 1}: {x!r} / {y!r}" for i, x, y in changed[:limit]]
        if len(lines_a) != len(lines_b):
            lines.append(f"{len(lines_a)} and {len(lines_b)} lines")
        if lines:
            return lines
        return ["the same lines, in other bytes: " + "; ".join(byte_differences(a, b, limit))]
    return byte_differences(a, b, limit)


def byte_differences(a, b, limit):
    """Lines that say where the bytes of b differ from those of a."""
    lines = []
    if len(a) != len(b):
        lines.append(f"sizes differ: {len(a)} and {len(b)} bytes")
    regions = regions_of(a)
    starts = [start for start, _ in regions]
    groups = {}
    for start, end in differing_runs(a, b):
        region = regions[max(bisect.bisect_right(starts, start) - 1, 0)]
        first, runs, count = groups.get(region, ((start, end), 0, 0))
        groups[region] = (first, runs + 1, count + end - start)
    for (region_start, name), ((start, end), runs, count) in list(groups.items())[:limit]:
        line = (f"0x{start:06x}: {name} +0x{start - region_start:x}: "
                f"{a[start:end][:8].hex()} / {b[start:end][:8].hex()}")
        if runs > 1:
            line += f" (the first of {runs} runs, {count} bytes in all)"
        lines.append(line)
    if len(groups) > limit:
        lines.append(f"... and differences in {len(groups) - limit} more places")
    return lines
