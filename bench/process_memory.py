"""What /proc says of a process's memory: its resident size and high-water
mark, and its mappings by what they hold, Wine's window surfaces apart."""

import re
from pathlib import Path

from process_usage import cpu_ms, status, wakeups

MB = 1e6
KIB = 1024


def kilobytes(pid, field):
    return int(status(pid)[field].split()[0])


def reset_peak(pid):
    # Writing 5 sets the VmHWM high-water mark back to the present VmRSS.
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


def mappings(pid):
    """Every mapping of the process (/proc/PID/smaps) as (path, size, resident
    bytes); the path is empty for anonymous memory."""
    out = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                start, end = (int(v, 16) for v in head[0].split("-"))
                path, size = head[5] if len(head) > 5 else "", end - start
            elif head[0] == "Rss:":
                out.append((path, size, int(head[1]) * KIB))
    return out


def mapping_group(path, size):
    """What a mapping is counted as: a file by its name, shared memory, and
    anonymous memory in blocks of at least 1 MB apart from the rest."""
    if path.startswith("/SYSV"):
        return "shared memory (X images of window surfaces)"
    if path.startswith("/"):
        return Path(path).name
    if path:
        return path
    return "anonymous blocks >= 1 MB" if size >= MB else "anonymous, small"


def surface_bytes(maps):
    """Resident bytes of Wine's window surfaces: the X server's shared-memory
    images that Wine draws every window into."""
    return sum(resident for path, _, resident in maps if path.startswith("/SYSV"))


def memory_groups(maps):
    """Resident kilobytes by mapping group."""
    groups = {}
    for path, size, resident in maps:
        key = mapping_group(path, size)
        groups[key] = groups.get(key, 0) + resident // KIB
    return groups


def big_blocks(maps):
    """(size, resident bytes) of the anonymous mappings of at least 1 MB that are resident."""
    return sorted(((size, resident) for path, size, resident in maps
                   if not path and size >= MB and resident >= MB), reverse=True)


def usage(pids, clock=cpu_ms):
    cpu, wake = 0.0, 0
    for pid in pids:
        try:
            cpu += clock(pid)
            wake += wakeups(pid)
        except (FileNotFoundError, ProcessLookupError):
            continue
    return cpu, wake
