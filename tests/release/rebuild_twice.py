"""Builds the release of the last commit twice and checks that it comes out
the same, byte for byte.

Each build starts from a fresh clone of HEAD, in a folder of its own, and
builds only the program and its package (`cmake --preset P`, `cmake --build
--preset P --target package`). The second runs later, deeper in the file
system, in another locale and umask, and in a time zone 26 hours ahead of the
first's (UTC-12 and UTC+14), so that their calendar dates differ at every hour
and a build date that slipped in (`__DATE__`, `__TIME__`) shows as a
difference like anything else taken from the clock, the path or the
environment. A difference is decided by the bytes and reported by file and
byte offset with the PE header field, section or zip record it falls in (a
text file's by its lines). Each release must also check out with `sha256sum
-c SHA256SUMS`, its zip must hold the very program built in the form it
promises (entries in name order, each dated to the commit, rw-r--r--, no
extra fields), and neither the program nor the zip may hold the folder it was
built in or the host's name. Uncommitted changes are not built: commit first.

usage: python3 tests/release/rebuild_twice.py [--keep] [PRESET...]   (default: win32 win64)
"""

import argparse
import hashlib
import io
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

from byte_diff import describe

ROOT = Path(__file__).resolve().parents[2]
# Unlike in every respect that must not matter; both run with no
# SOURCE_DATE_EPOCH, so that the commit has to date the release.
BUILDS = [
    ("first", "a", {"TZ": "Etc/GMT+12", "LC_ALL": "C"}, 0o022),  # UTC-12
    ("second", "the/second/checkout/of/the/same/commit",
     {"TZ": "Pacific/Kiritimati", "LC_ALL": "zh_CN.UTF-8"}, 0o077),  # UTC+14
]
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC: a zip's dates start there
UNIX = 3  # the system that made an entry, in a zip's "version made by"
PLAIN_FILE_RW_R_R = 0o100644


def run(command, log, cwd, env=None, umask=None):
    """Runs a command with its output appended to `log`; False if it fails."""
    with open(log, "a") as output:
        print("$", " ".join(map(str, command)), file=output, flush=True)
        result = subprocess.run(command, cwd=cwd, env=env, stdout=output,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                preexec_fn=(lambda: os.umask(umask)) if umask is not None else None)
    return result.returncode == 0


def clone(commit, folder, log):
    folder.parent.mkdir(parents=True, exist_ok=True)
    return (run(["git", "clone", "--quiet", "--no-checkout", ROOT, folder], log, ROOT) and
            run(["git", "checkout", "--quiet", "--detach", commit], log, folder))


def build(folder, preset, overrides, umask, log):
    # Clean builds: no compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache,
    # which scripts/build gives the development builds) has a say.
    env = {k: v for k, v in os.environ.items()
           if k != "SOURCE_DATE_EPOCH" and not k.endswith("_COMPILER_LAUNCHER")}
    env.update(overrides)
    return (run(["cmake", "--preset", preset], log, folder, env, umask) and
            run(["cmake", "--build", "--preset", preset, "--target", "package"],
                log, folder, env, umask))


def release_files(folder):
    """The release's files by name: the program, the zip, SHA256SUMS."""
    files = {path.name: path.read_bytes() for path in folder.glob("*.zip")}
    for name in ("Veltrani.exe", "SHA256SUMS"):
        if (folder / name).exists():
            files[name] = (folder / name).read_bytes()
    return files


def zip_form_problems(data, epoch):
    """How a release zip breaks the form it promises: its entries in name
    order, each dated to the commit (`epoch`) in UTC, a plain rw-r--r--
    file, with no extra fields in its local or central header."""
    problems = []
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        entries = archive.infolist()
        names = [entry.filename for entry in entries]
        if names != sorted(names):
            problems.append(f"entries not in name order: {names}")
        # Zip times are local times in steps of two seconds.
        when = time.gmtime(max(epoch, EARLIEST_ZIP_TIME))
        dated = (*when[:5], when[5] - when[5] % 2)
        for entry in entries:
            name = entry.filename
            if entry.date_time != dated:
                problems.append(f"{name} is dated {entry.date_time}, the commit {dated}")
            if entry.create_system != UNIX or entry.external_attr >> 16 != PLAIN_FILE_RW_R_R:
                problems.append(f"{name} is not a plain rw-r--r-- file: made on system "
                                f"{entry.create_system}, mode {entry.external_attr >> 16:o}")
            local_extra = struct.unpack_from("<H", data, entry.header_offset + 28)[0]
            if entry.extra or local_extra:
                problems.append(f"{name} has extra fields: {len(entry.extra)} bytes in the "
                                f"central directory, {local_extra} in its local header")
    return problems


def check_release(folder, files, checkout, epoch):
    """Problems with one build's release, apart from the other build."""
    problems = []
    zips = [name for name in files if name.endswith(".zip")]
    if len(zips) != 1 or "Veltrani.exe" not in files or "SHA256SUMS" not in files:
        return [f"expected the program, one zip and SHA256SUMS, found {sorted(files)}"]
    sums = {}
    for line in files["SHA256SUMS"].decode().splitlines():
        digest, name = line.split("  ", 1)
        sums[name] = digest
    if set(sums) != {zips[0], "Veltrani.exe"}:
        problems.append(f"SHA256SUMS lists {sorted(sums)}")
    verify = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=folder,
                            capture_output=True, text=True)
    if verify.returncode != 0:
        problems.append("sha256sum -c SHA256SUMS fails: " + verify.stdout + verify.stderr)
    with zipfile.ZipFile(folder / zips[0]) as archive:
        if archive.read("Veltrani.exe") != files["Veltrani.exe"]:
            problems.append(f"the program in {zips[0]} is not the one built")
    problems += [f"{zips[0]}: {problem}" for problem in zip_form_problems(files[zips[0]], epoch)]
    traces = {"the checkout's path": str(checkout)}
    # A short host name would turn up by chance in compressed bytes.
    if len(socket.gethostname()) >= 8:
        traces["the host's name"] = socket.gethostname()
    for name, data in files.items():
        for what, text in traces.items():
            if text.encode() in data or text.encode("utf-16-le") in data:
                problems.append(f"{name} holds {what} ({text})")
    return problems


def compare(first, second):
    """What the release files of two builds (bytes by name) say of each
    other, as (same, what) for each file: the same bytes, with their digest,
    or where they differ."""
    results = []
    # The program first: a difference there explains the others.
    for name in sorted(set(first) | set(second), key=lambda name: (name != "Veltrani.exe",
                                                                 name == "SHA256SUMS")):
        if name not in first or name not in second:
            results.append((False, f"{name} comes out of one build only"))
        elif first[name] != second[name]:
            results.append((False, f"{name} differs between the builds:\n" + "\n".join(
                "    " + line for line in describe(first[name], second[name]))))
        else:
            results.append((True, f"{name} {hashlib.sha256(first[name]).hexdigest()}"))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keep", action="store_true", help="keep the clones and their builds")
    parser.add_argument("presets", nargs="*", default=["win32", "win64"])
    arguments = parser.parse_args()

    commit, epoch = subprocess.run(["git", "log", "-1", "--format=%H %ct", "HEAD"], cwd=ROOT,
                                   check=True, capture_output=True, text=True).stdout.split()
    scratch = Path(tempfile.mkdtemp(prefix="veltrani-rebuild-"))
    log = scratch / "build.log"
    print(f"commit {commit}; clones and log in {scratch}")
    failed = False
    try:
        checkouts = [scratch / folder for _, folder, _, _ in BUILDS]
        for checkout in checkouts:
            if not clone(commit, checkout, log):
                print(f"FAIL: could not clone HEAD\n{log.read_text()}")
                return 1
        for preset in arguments.presets:
            releases = []
            for (name, _, overrides, umask), checkout in zip(BUILDS, checkouts):
                if not build(checkout, preset, overrides, umask, log):
                    print(f"FAIL {preset}: the {name} build failed; the log ends:")
                    print("".join(log.read_text().splitlines(keepends=True)[-30:]))
                    return 1
                folder = checkout / "build" / preset
                files = release_files(folder)
                for problem in check_release(folder, files, checkout, int(epoch)):
                    print(f"FAIL {preset}, {name} build: {problem}")
                    failed = True
                releases.append(files)
            for same, what in compare(*releases):
                failed = failed or not same
                print(f"{'same' if same else 'FAIL'} {preset}: {what}")
    finally:
        if arguments.keep:
            print(f"kept {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
