#!/usr/bin/env python3
"""Measures the program against the reference, the least Win32 program that
does the same visible job, under Wine 8 and Wine 10 on private X displays of
several sizes, and writes the tables of docs/PERFORMANCE.md and
docs/performance.png.

    python3 bench/run.py [--wine 8,10] [--sizes 1366x768,1920x1080] [--dpis 96,144]
                         [--repeat 5] [--idle 30] [--starts 15] [--no-build]
    python3 bench/run.py --report-only [--wine 8,10]

Wine 8 is this machine's own. Under Wine 10 the script builds here and then
runs its measuring part again in Wine 10's chroot (scripts/wine10 run). The
figures of each Wine's last run are kept in
build/bench/bench-results-wineN.json. The page shows the program's figures
beside those of an earlier run kept in the repository,
bench/figures-screen-sized-picture.json: the program as it was while its
picture was as large as the screen. The programs run in a Wine prefix of
their own for each Wine, build/bench-prefix-wineN (or WATERMARK_WINEPREFIX
with -wineN appended), so that the benchmark can run beside the tests.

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
import time

# measure comes first: it puts the test harness on the path and chooses the
# Wine prefix before session.py is imported.
import measure
import flushes
import page
import plot
from measure import BUILD, ROOT, SUBJECTS, Screen
from session import WINE, set_display_scale, wine_environment

DOC = ROOT / "docs" / "PERFORMANCE.md"
PLOT = ROOT / "docs" / "performance.png"
WINES = "8,10"
# How a Wine other than this machine's own runs this script.
RUNNERS = {10: [str(ROOT / "scripts" / "wine10"), "run"]}
BEFORE = ROOT / "bench" / "figures-screen-sized-picture.json"
SHIPPED = ROOT / "build" / "bench-i686" / "Veltrani.exe"
SIZES = "1366x768,1920x1080,3840x2160,7680x4320"
DPIS = "96,144"  # 100 % and 150 %: the pictures are physical pixels at both


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--wine", default=WINES,
                        help="comma-separated Wine major versions, measured in that order")
    parser.add_argument("--sizes", default=SIZES, help="comma-separated WxH screen sizes")
    parser.add_argument("--dpis", default=DPIS, help="comma-separated display scales, 96 = 100 %%")
    parser.add_argument("--repeat", type=int, default=5, help="runs per program and size")
    parser.add_argument("--idle", type=float, default=30.0, help="idle seconds with the overlay up")
    parser.add_argument("--starts", type=int, default=15,
                        help="start-only runs per program and size, besides the whole runs")
    parser.add_argument("--no-build", action="store_true", help="use the executables as built")
    parser.add_argument("--report-only", action="store_true",
                        help="rewrite the page's tables and the plot from the last run's figures")
    parser.add_argument("--again", action="store_true",
                        help="measure the given screens again, with the executables as built, "
                        "and keep the last run's figures of the others")
    parser.add_argument("--results-only", action="store_true",
                        help="keep the figures, but leave the page and the plot as they are")
    # The command as it was typed, for the page: another Wine's run is
    # started with arguments of its own added.
    parser.add_argument("--command", help=argparse.SUPPRESS)
    return parser.parse_args()


def results_path(wine):
    return BUILD / f"bench-results-wine{wine}.json"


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
    build_tree(BUILD, "mingw-x86_64.cmake", "Veltrani", "reference", "bare-reference",
               "pictureless-reference", "probe")
    build_tree(SHIPPED.parent, "mingw-i686.cmake", "Veltrani")


def file_size(path):
    return path.stat().st_size if path.exists() else None


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def machine_facts():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    return dict(date=datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), nproc=os.cpu_count(),
                cpu=cpu, wine=wine, kernel=platform.release(), load=load_average(),
                memory=f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GiB")


def measure_all(args):
    screens = [Screen.parse(f"{size}@{dpi}") for dpi in args.dpis.split(",")
               for size in args.sizes.split(",")]
    exes = {"Veltrani.exe (i686, shipped)": file_size(SHIPPED),
            "Veltrani.exe (x86_64, measured)": file_size(BUILD / "Veltrani.exe"),
            "reference.exe (x86_64)": file_size(SUBJECTS[1].exe),
            "bare-reference.exe (x86_64)": file_size(SUBJECTS[2].exe),
            "pictureless-reference.exe (x86_64)": file_size(SUBJECTS[3].exe)}
    results = {}
    load_at_start = load_average()
    for screen in screens:
        print(f"Wine {measure.WINE_MAJOR}, {screen.label}:", flush=True)
        began = time.monotonic()
        results[screen.key] = measure.measure_screen(screen, args.repeat, args.idle, args.starts)
        for name, count in flushes.count_screen(screen).items():
            results[screen.key][name]["flushes"] = count
        print(f"  {screen.label}: {time.monotonic() - began:.0f} s", flush=True)
    # The prefix keeps the last scale; it is left at 100 %, where Wine starts.
    set_display_scale(96, wine_environment())
    return dict(command=args.command or typed_command(), wine=measure.WINE_MAJOR,
                repeat=args.repeat, idle=args.idle, exes=exes,
                facts=dict(machine_facts(), load_at_start=load_at_start), results=results)


def typed_command():
    return shlex.join(["python3", "bench/run.py", *(a for a in sys.argv[1:] if a != "--no-build")])


def measure_here(args):
    """Measures under the Wine that runs this script and keeps its figures."""
    saved = measure_all(args)
    path = results_path(measure.WINE_MAJOR)
    if args.again:
        saved = measured_again(json.loads(path.read_text()), saved)
    path.write_text(json.dumps(saved, indent=1))


def measure_under(wine, args):
    """Runs this script's measuring part again under another Wine, with the
    executables built here."""
    if wine not in RUNNERS:
        sys.exit(f"bench/run.py: no Wine {wine} here; the machine's own is Wine "
                 f"{measure.WINE_MAJOR}, and scripts/wine10 runs Wine 10")
    command = [*RUNNERS[wine], "python3", "bench/run.py", *sys.argv[1:], "--wine", str(wine),
               "--no-build", "--results-only", "--command", args.command or typed_command()]
    # That Wine's run chooses its own prefix from the same base.
    env = dict(os.environ, WATERMARK_WINEPREFIX=measure.PREFIX_BASE)
    if subprocess.run(command, cwd=ROOT, env=env).returncode:
        sys.exit(f"bench/run.py: the run under Wine {wine} failed; the figures of the Wines "
                 "measured before it are kept, and --report-only writes them")


def measured_again(last, again):
    """The last run's figures with those of the screens measured again in
    their place, and a note of when that was."""
    notes = last.get("again", []) + [dict(screens=list(again["results"]), facts=again["facts"])]
    return dict(last, results=dict(last["results"], **again["results"]), again=notes)


def by_screen(saved):
    """A saved run's figures keyed by screen."""
    return {Screen.parse(key): figures for key, figures in saved["results"].items()}


def draw(results, sizes, before):
    """Wine 8's figures against the screen's pixels, at the smallest display
    scale measured, with the program's earlier figures where there are any."""
    group = next(iter(page.by_scale(sizes).values()))
    program = SUBJECTS[0].name
    lines = [(s.name, lambda screen, s=s: results[screen][s.name]) for s in SUBJECTS]
    if before:
        lines.insert(0, (f"{program} before", lambda screen: before[screen][program]))
        group = [screen for screen in group if screen in before]
    values = {"Add to watermark": ("ms", lambda m: m["add_ms"]),
              "Settled memory after Add": ("MB", lambda m: m["settled_mb"]),
              "The same less the window surfaces": ("MB", page.own_mb)}
    plot.draw(PLOT, [(title, unit, [(name, [(screen.pixels / 1e6, value(figures(screen)))
                                            for screen in group]) for name, figures in lines])
                     for title, (unit, value) in values.items()])


def report(wines):
    """Writes the page's blocks of each Wine's last run; the blocks that the
    Wines share, and the plot, come from Wine 8's."""
    parts, written = {}, [DOC]
    for wine in wines:
        if not results_path(wine).exists():
            print(f"\nno figures of Wine {wine} yet: its blocks are left as they are")
            continue
        saved = json.loads(results_path(wine).read_text())
        results = by_screen(saved)
        sizes = list(results)
        parts.update(page.wine_blocks(wine, saved, sizes, results))
        print(f"\nWine {wine}:")
        page.print_summary(results, sizes, saved["exes"])
        if wine != 8:
            continue
        before = json.loads(BEFORE.read_text()) if BEFORE.exists() else None
        before_results = by_screen(before) if before else {}
        parts.update(page.shared_blocks(saved, sizes, results,
                                        dict(before, results=before_results) if before else None))
        if len(next(iter(page.by_scale(sizes).values()))) >= 2:
            draw(results, sizes, before_results)
            written.append(PLOT)
    if parts:
        page.update(DOC, parts)
        print("\nwrote " + " and ".join(str(p.relative_to(ROOT)) for p in written))


def main():
    args = arguments()
    wines = [int(w) for w in args.wine.split(",")]
    if not args.report_only:
        if not args.no_build and not args.again:
            build()
        for wine in wines:
            if wine == measure.WINE_MAJOR:
                measure_here(args)
            else:
                measure_under(wine, args)
    if not args.results_only:
        report(wines)


if __name__ == "__main__":
    main()
