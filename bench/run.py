#!/usr/bin/env python3
"""Measures the program against the reference, the least Win32 program that
does the same visible job, under Wine on private X displays of several sizes,
and writes the tables of docs/PERFORMANCE.md and docs/performance.png.

    python3 bench/run.py [--sizes 1366x768,1920x1080] [--dpis 96,144] [--repeat 5] [--idle 30]
                         [--starts 15] [--no-build]
    python3 bench/run.py --report-only

The figures of the last run are kept in build/bench/bench-results.json. The
programs run in a Wine prefix of their own, build/bench-prefix (or
WATERMARK_WINEPREFIX), so that the benchmark can run beside the tests.

Every figure is the median of --repeat runs; the runs of the programs
alternate, so that a disturbance of the machine falls on all of them.
"""

import argparse
import datetime
import json
import os
import platform
import shlex
import subprocess
import sys

# measure comes first: it puts the test harness on the path and chooses the
# Wine prefix before session.py is imported.
import measure
import page
import plot
from measure import BUILD, ROOT, SUBJECTS, Screen
from session import WINE, set_display_scale, wine_environment

DOC = ROOT / "docs" / "PERFORMANCE.md"
PLOT = ROOT / "docs" / "performance.png"
RESULTS = BUILD / "bench-results.json"
SHIPPED = ROOT / "build" / "bench-i686" / "Veltrani.exe"
SIZES = "1366x768,1920x1080,3840x2160,7680x4320"
DPIS = "96,144"  # 100 % and 150 %: the pictures are physical pixels at both


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sizes", default=SIZES, help="comma-separated WxH screen sizes")
    parser.add_argument("--dpis", default=DPIS, help="comma-separated display scales, 96 = 100 %%")
    parser.add_argument("--repeat", type=int, default=5, help="runs per program and size")
    parser.add_argument("--idle", type=float, default=30.0, help="idle seconds with the overlay up")
    parser.add_argument("--starts", type=int, default=15,
                        help="start-only runs per program and size, besides the whole runs")
    parser.add_argument("--no-build", action="store_true", help="use the executables as built")
    parser.add_argument("--report-only", action="store_true",
                        help="rewrite the page's tables and the plot from the last run's figures")
    return parser.parse_args()


def build_tree(tree, toolchain, *targets):
    if not (tree / "build.ninja").exists():
        subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "--toolchain",
                        ROOT / "cmake" / toolchain, "-DCMAKE_BUILD_TYPE=MinSizeRel"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", *targets], check=True,
                   stdout=subprocess.DEVNULL)


def build():
    # The programs run under 64-bit Wine; the shipped 32-bit exe is built only
    # to be weighed.
    build_tree(BUILD, "mingw-x86_64.cmake", "Veltrani", "reference", "bare-reference", "probe")
    build_tree(SHIPPED.parent, "mingw-i686.cmake", "Veltrani")


def file_size(path):
    return path.stat().st_size if path.exists() else None


def machine_facts():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    return dict(date=datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), nproc=os.cpu_count(),
                cpu=cpu, wine=wine, kernel=platform.release(), load=load,
                memory=f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GiB")


def measure_all(args):
    screens = [Screen.parse(f"{size}@{dpi}") for dpi in args.dpis.split(",")
               for size in args.sizes.split(",")]
    exes = {"Veltrani.exe (i686, shipped)": file_size(SHIPPED),
            "Veltrani.exe (x86_64, measured)": file_size(BUILD / "Veltrani.exe"),
            "reference.exe (x86_64)": file_size(SUBJECTS[1].exe),
            "bare-reference.exe (x86_64)": file_size(SUBJECTS[2].exe)}
    results = {}
    for screen in screens:
        print(f"{screen.label}:", flush=True)
        results[screen.key] = measure.measure_screen(screen, args.repeat, args.idle, args.starts)
    # The prefix keeps the last scale; it is left at 100 %, where Wine starts.
    set_display_scale(96, wine_environment())
    command = shlex.join(["python3", "bench/run.py", *(a for a in sys.argv[1:] if a != "--no-build")])
    return dict(command=command, repeat=args.repeat, idle=args.idle, exes=exes,
                facts=machine_facts(), results=results)


def draw(results, sizes):
    """The figures against the screen's pixels, at the smallest display scale measured."""
    group = next(iter(page.by_scale(sizes).values()))
    series = {key: [(s.name, [(screen.pixels / 1e6, results[screen][s.name][key])
                              for screen in group])
                    for s in SUBJECTS] for key in ("add_ms", "settled_mb")}
    plot.draw(PLOT, [("Add to watermark", "ms", series["add_ms"]),
                     ("Settled memory after Add", "MB", series["settled_mb"])])


def main():
    args = arguments()
    if args.report_only:
        saved = json.loads(RESULTS.read_text())
    else:
        if not args.no_build:
            build()
        saved = measure_all(args)
        RESULTS.write_text(json.dumps(saved, indent=1))
    sizes = [Screen.parse(key) for key in saved["results"]]
    results = {screen: saved["results"][screen.key] for screen in sizes}
    page.update(DOC, page.blocks(saved, sizes, results))
    written = [DOC]
    if len(next(iter(page.by_scale(sizes).values()))) >= 2:
        draw(results, sizes)
        written.append(PLOT)
    page.print_summary(results, sizes, saved["exes"])
    print("\nwrote " + " and ".join(str(p.relative_to(ROOT)) for p in written))


if __name__ == "__main__":
    main()
