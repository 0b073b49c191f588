"""Writes a zip whose bytes follow from its files' names and contents alone:
the entries in name order, each dated to the given time in UTC and marked a
plain rw-r--r-- file, with no extra fields (no access or change times, no
owner or group).

usage: write_zip.py OUTPUT EPOCH FILE...
"""

import sys
import time
import zipfile
from pathlib import Path

EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC: a zip's dates start there
UNIX = 3  # the system that made an entry, whichever writes it, so that its mode counts


def write_zip(output, epoch, files):
    date_time = time.gmtime(max(epoch, EARLIEST))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for path in sorted(files, key=lambda path: path.name):
            entry = zipfile.ZipInfo(path.name, date_time)
            entry.create_system = UNIX
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, path.read_bytes(), zipfile.ZIP_DEFLATED, 9)


if __name__ == "__main__":
    write_zip(sys.argv[1], int(sys.argv[2]), [Path(name) for name in sys.argv[3:]])
