"""What /proc says about a process: its CPU time and how often it ran."""

import os
import time


def status(pid, task=None):
    path = f"/proc/{pid}/task/{task}/status" if task else f"/proc/{pid}/status"
    with open(path) as f:
        return dict(line.split(":", 1) for line in f if ":" in line)


def cpu_ms(pid):
    """User plus system time of every thread of the process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def run_time_ms(pid):
    """The time the process's threads have spent running, to the nanosecond
    (/proc/PID/task/*/schedstat) where cpu_ms counts 10 ms ticks; threads that
    have ended are left out."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue
    return total / 1e6


def wakeups(pid):
    """Context switches of every thread, voluntary and involuntary: each is a
    time the process ran."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            s = status(pid, task)
        except FileNotFoundError:
            continue
        total += int(s["voluntary_ctxt_switches"]) + int(s["nonvoluntary_ctxt_switches"])
    return total


def own_memory_kb(pid):
    """Resident kilobytes of the process less Wine's window surfaces: the X
    server's shared-memory images that Wine draws each window into, which
    come and go, and change size, as windows move across the screen."""
    total = 0
    with open(f"/proc/{pid}/smaps") as f:
        shared_image = False
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and ":" in head[3]:
                shared_image = len(head) > 5 and head[5].startswith("/SYSV")
            elif head[0] == "Rss:" and not shared_image:
                total += int(head[1])
    return total


def still(pid, seconds):
    """Whether the process does not run at all for the given seconds."""
    runs = wakeups(pid)
    time.sleep(seconds)
    return wakeups(pid) == runs
