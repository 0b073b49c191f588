"""The benchmark's figures as tables: the targets and their verdicts, the
figures of every program and screen, the executables and where the memory
goes. They are written into docs/PERFORMANCE.md between marker comments,
<!-- bench:NAME --> and <!-- /bench:NAME -->; the prose around them is the
page's own. Each Wine has its own run note, targets and figures, NAME-wine8
and NAME-wine10; the other blocks are Wine 8's."""

import re

from measure import SUBJECTS, Screen
from process_memory import KIB, MB

EXE_LIMIT = 400 * KIB

FIGURE_HEADER = ("screen (scale)", "program", "start ms (CPU)", "Add ms (CPU: own / rest)", "before MB",
                 "peak MB (pictures)", "settled MB (pictures)",
                 "settled MB less Wine's window surfaces (surfaces)", "Add bytes/pixel",
                 "idle CPU ms", "idle wake-ups", "rest of session idle CPU ms / wake-ups",
                 "full-surface flushes at Add", "vs reference: start / Add / settled")
BEFORE_AFTER_HEADER = ("screen (scale)", "start ms", "Add ms", "Add CPU ms (own)", "settled MB",
                       "settled MB less Wine's window surfaces", "vs reference: Add / settled")


def picture_mb(screen):
    """One screen-sized 24-bit picture: physical pixels at every display scale."""
    return screen.pixels * 3 / MB


def verdict(ok):
    return "pass" if ok else "**fail**"


def by_scale(screens):
    """The screens grouped by display scale, each group smallest first."""
    groups = {}
    for screen in sorted(screens, key=lambda s: (s[2], s.pixels)):
        groups.setdefault(screen[2], []).append(screen)
    return groups


def own_mb(m):
    """Settled memory less Wine's window surfaces: what the program itself holds."""
    return m["settled_mb"] - m["surface_mb"]


def smallest_of_scale(screens, screen):
    """The smallest screen measured at the screen's display scale."""
    return by_scale(screens)[screen[2]][0]


def targets(results, screens, exes):
    rows = []
    program, reference = SUBJECTS[0].name, SUBJECTS[1].name
    # Add is held against what a screen-sized colour-keyed window painted by
    # a fill alone spends: the part of Add that is the window system's, which
    # grows with the screen whatever the program does.
    floor = SUBJECTS[3].name
    for screen in screens:
        p, r = results[screen][program], results[screen][reference]
        ratio = p["start_ms"] / r["start_ms"]
        rows.append((f"start-up within 1.1x the reference, {screen.label}", f"{ratio:.2f}x",
                     verdict(ratio <= 1.1)))
    for screen in screens:
        p, f = results[screen][program], results[screen][floor]
        ratio = p["add_ms"] / f["add_ms"]
        rows.append((f"Add at most 1.1x the pictureless reference's, {screen.label}",
                     f"{ratio:.2f}x ({p['add_ms']:.0f} ms against {f['add_ms']:.0f} ms)",
                     verdict(ratio <= 1.1)))
    for screen in screens:
        p, f = results[screen][program], results[screen][floor]
        above = p["add_cpu_ms"] - f["add_cpu_ms"]
        rows.append((f"Add CPU (the program's own) at most 3 ms above the pictureless "
                     f"reference's, {screen.label}",
                     f"{p['add_cpu_ms']:.1f} ms against {f['add_cpu_ms']:.1f} ms ({above:+.1f})",
                     verdict(above <= 3)))
    for screen in screens:
        p, f = results[screen][program], results[screen][floor]
        title = f"exactly one full-surface flush at Add, {screen.label}"
        if p.get("flushes") is None:
            rows.append((title, "not counted", "–"))
            continue
        rows.append((title, f"{p['flushes']}; pictureless reference {f.get('flushes', '–')}",
                     verdict(p["flushes"] == 1)))
    # Against the smallest screen of the same scale: the program's own memory
    # does not grow with the screen.
    for screen in screens:
        base = smallest_of_scale(screens, screen)
        if screen == base:
            continue
        grown = own_mb(results[screen][program]) - own_mb(results[base][program])
        rows.append((f"settled memory less Wine's window surfaces within 2 MB of the "
                     f"{base[0]}x{base[1]} figure, {screen.label}",
                     f"{own_mb(results[screen][program]):.1f} MB ({grown:+.1f})",
                     verdict(abs(grown) <= 2)))
    for screen in screens:
        if screen[:2] != (7680, 4320):
            continue
        p, r = results[screen][program], results[screen][reference]
        memory = p["settled_mb"] / r["settled_mb"]
        rows.append((f"settled memory at most 0.7x the reference, {screen.label}",
                     f"{memory:.2f}x ({p['settled_mb']:.1f} MB)", verdict(memory <= 0.7)))
    for screen in screens:
        p = results[screen][program]
        above = (p["peak_mb"] - p["settled_mb"]) / picture_mb(screen)
        rows.append((f"peak at most 2 pictures above settled, {screen.label}",
                     f"{above:.2f} pictures of {picture_mb(screen):.1f} MB", verdict(above <= 2)))
    for screen in screens:
        p = results[screen][program]
        rows.append((f"zero CPU and wake-ups while idle, {screen.label}",
                     f"{p['idle_cpu_ms']:.0f} ms, {p['idle_wakeups']:.0f} wake-ups",
                     verdict(p["idle_cpu_ms"] == 0 and p["idle_wakeups"] == 0)))
    for name, size in exes.items():
        if name.startswith("Veltrani.exe") and size:
            rows.append((f"{name}, icon included, under 400 KB (409,600 bytes)",
                         f"{size:,} bytes", verdict(size < EXE_LIMIT)))
    return rows


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def idle_cells(m):
    if "idle_cpu_ms" not in m:
        return "–", "–", "–"
    return (f"{m['idle_cpu_ms']:.0f}", f"{m['idle_wakeups']:.0f}",
            f"{m['others_cpu_ms']:.0f} / {m['others_wakeups']:.0f}")


def figures_rows(results, sizes):
    rows = []
    for size in sizes:
        pic = picture_mb(size)
        ref = results[size][SUBJECTS[1].name]
        for subject in SUBJECTS:
            m = results[size][subject.name]
            ratio = "" if subject is SUBJECTS[1] else (
                f"{m['start_ms'] / ref['start_ms']:.2f}x / {m['add_ms'] / ref['add_ms']:.2f}x / "
                f"{m['settled_mb'] / ref['settled_mb']:.2f}x")
            rows.append((size.label, subject.name,
                         f"{m['start_ms']:.0f} ({m['start_cpu_ms']:.0f})",
                         f"{m['add_ms']:.0f} ({m['add_cpu_ms']:.0f} / {m['add_others_cpu_ms']:.0f})",
                         f"{m['before_mb']:.1f}",
                         f"{m['peak_mb']:.1f} ({m['peak_mb'] / pic:.1f})",
                         f"{m['settled_mb']:.1f} ({m['settled_mb'] / pic:.1f})",
                         f"{own_mb(m):.1f} ({m['surface_mb']:.1f})",
                         f"{(m['settled_mb'] - m['before_mb']) * MB / size.pixels:.1f}",
                         *idle_cells(m), m.get("flushes", "–"), ratio))
    return rows


def before_after_rows(before, results, sizes):
    """The program's figures in the earlier run and in this one, "before / after"."""
    program, reference = SUBJECTS[0].name, SUBJECTS[1].name
    rows = []
    for size in sizes:
        if size not in before:
            continue
        b, a = before[size][program], results[size][program]
        b_ref, a_ref = before[size][reference], results[size][reference]
        pair = lambda key, f="{:.0f}": f"{f.format(b[key])} / {f.format(a[key])}"
        rows.append((size.label, pair("start_ms"), pair("add_ms"), pair("add_cpu_ms"),
                     pair("settled_mb", "{:.1f}"), f"{own_mb(b):.1f} / {own_mb(a):.1f}",
                     f"{b['add_ms'] / b_ref['add_ms']:.2f}x / {a['add_ms'] / a_ref['add_ms']:.2f}x"
                     f", {b['settled_mb'] / b_ref['settled_mb']:.2f}x / "
                     f"{a['settled_mb'] / a_ref['settled_mb']:.2f}x"))
    return rows


def before_after_block(before, results, sizes):
    if not before:
        return "No earlier run to compare with."
    rows = before_after_rows(before["results"], results, sizes)
    facts = before["facts"]
    return f"""The program before (its picture as large as the screen; measured {facts['date']},
load average at the end {facts['load']}) and after (this run), medians as above:

{table(BEFORE_AFTER_HEADER, rows)}"""


def memory_rows(results, size):
    groups = {s.name: results[size][s.name]["groups"] for s in SUBJECTS}
    names = sorted(set().union(*groups.values()),
                   key=lambda n: -max(g.get(n, 0) for g in groups.values()))
    rows = []
    for name in names:
        values = [groups[s.name].get(name, 0) * KIB / MB for s in SUBJECTS]
        if max(values) - min(values) >= 0.1 or max(values) >= 1:
            rows.append((name, *(f"{v:.1f}" for v in values), f"{values[0] - values[1]:+.1f}"))
    return rows


def run_block(wine, saved, sizes, results):
    facts, repeat = saved["facts"], saved["repeat"]
    command = saved.get("command") or f"python3 bench/run.py --repeat {repeat} --idle {saved['idle']:g}"
    starts = results[sizes[0]][SUBJECTS[0].name].get("starts", repeat)
    clean = all(results[size][s.name]["clean_exit"] for size in sizes for s in SUBJECTS)
    return f"""**Wine {wine}.** Measured {facts['date']} with `{command}` on {facts['nproc']} × {facts['cpu']},
{facts['memory']}, Linux {facts['kernel']}, {facts['wine']}; load average at the start
{facts.get('load_at_start', '–')}, at the end {facts['load']} (other work shares the machine: times are medians of {repeat} runs, the
programs' runs alternating, start-up the median of {starts} starts, {starts - repeat} of them
ended as soon as the window showed; the idle span {saved['idle']:g} s). Every exit was
{'by the tray icon' if clean else 'by the tray icon, except runs that had to be killed'}.{again_note(saved)}"""


def again_note(saved):
    """When screens of the run were measured again, with the same executables."""
    notes = []
    for again in saved.get("again", []):
        screens = ", ".join(Screen.parse(key).label for key in again["screens"])
        facts = again["facts"]
        notes.append(f"\n{screens} measured again {facts['date']} with the same executables "
                     f"(`--again`; load average at the start {facts.get('load_at_start', '–')}, "
                     f"at the end {facts['load']}).")
    return "".join(notes)


def memory_block(results, sizes):
    largest = max(sizes, key=lambda s: (s.pixels, -s[2]))
    smallest = min(sizes, key=lambda s: (s.pixels, s[2]))
    blocks = {s.name: results[largest][s.name]["blocks"] for s in SUBJECTS}
    overlay = {s.name: results[sizes[0]][s.name]["facts"] for s in SUBJECTS}
    listed = {name: ", ".join(f"{size:,} ({resident:,})" for size, resident in found) or "none"
              for name, found in blocks.items()}
    block_lines = "\n".join(f"- {name}: {text}" for name, text in listed.items())
    return f"""At {smallest.label}, resident MB after Add has settled, by mapping
(`/proc/PID/smaps`), last run; the difference is the program's less the reference's:

{table(("mapping", *(s.name for s in SUBJECTS), "difference"), memory_rows(results, smallest))}

At {largest.label}, the anonymous blocks of at least 1 MB (size,
resident), in bytes; a picture is {largest[0] * largest[1] * 3:,} bytes. Wine's window
surfaces, the X images in shared memory, held
{", ".join(f"{s.name} {results[largest][s.name]['surface_mb']:.1f} MB" for s in SUBJECTS)}:

{block_lines}

The overlays as the window system sees them ({sizes[0].label}, first
run): {"; ".join(f"{s.name} {overlay[s.name]}" for s in SUBJECTS)}."""


def wine_blocks(wine, saved, sizes, results):
    """The page's generated parts of one Wine's run by marker name."""
    return {
        f"run-wine{wine}": run_block(wine, saved, sizes, results),
        f"targets-wine{wine}": table(("target", "measured", "verdict"),
                                     targets(results, sizes, saved["exes"])),
        f"figures-wine{wine}": table(FIGURE_HEADER, figures_rows(results, sizes)),
    }


def shared_blocks(saved, sizes, results, before):
    """The page's generated parts that are not given for each Wine, by
    marker name; `before` is an earlier run's saved figures, or None."""
    exe_rows = [(name, f"{size:,}", f"{size / KIB:.0f} KiB") for name, size in saved["exes"].items()
                if size]
    return {
        "compared": before_after_block(before, results, sizes),
        "executables": table(("file", "bytes", "size"), exe_rows),
        "memory": memory_block(results, sizes),
    }


def update(path, parts):
    """Replaces what stands between each part's markers in the page."""
    text = path.read_text()
    for name, content in parts.items():
        pattern = re.compile(rf"(<!-- bench:{name} -->\n).*?(\n<!-- /bench:{name} -->)", re.S)
        if not pattern.search(text):
            raise RuntimeError(f"{path} has no <!-- bench:{name} --> ... <!-- /bench:{name} -->")
        text = pattern.sub(lambda m: m.group(1) + content + m.group(2), text)
    path.write_text(text)


def print_summary(results, sizes, exes):
    print()
    for row in [FIGURE_HEADER] + figures_rows(results, sizes):
        print("  ".join(f"{c:>10}" if i > 1 else f"{c:10}" for i, c in enumerate(row)))
    print()
    for name, value, ok in targets(results, sizes, exes):
        print(f"{ok.strip('*'):5} {name}: {value}")

