#!/usr/bin/env python3
"""Sums the compile and link times of a build from its .ninja_log.

    scripts/ninja-times.py BUILD_DIR [TOP]

Reads the last run of each output (a cold build gives the true cost of every file) and prints the
total job time, the share of test sources, precompiled headers and links, then the TOP (default 25)
costliest outputs. The times are wall time per job, which a busy machine inflates, and not evenly: a
build configured with -DKVX_JOB_CPU=ON also logs each compile's and link's CPU time
(BUILD_DIR/job-cpu.log), and then the same figures follow in CPU time.
"""
import os
import sys


def kind(out):
    if out.endswith((".gch.o", ".hxx.gch", ".gch")) or "cmake_pch" in out:
        return "precompiled headers"
    if not out.endswith(".o"):
        return "links and other steps"
    if "/tests/" in out or "Tests.dir" in out or "TestKit" in out:
        return "test sources"
    if "/soap-" in out:
        return "generated gSOAP sources"
    return "library and program sources"


def report(runs, unit, top):
    """Prints the total, the share of each kind and the TOP costliest of `runs` (output: seconds)."""
    total = sum(runs.values())
    groups = {}
    for out, t in runs.items():
        groups[kind(out)] = groups.get(kind(out), 0.0) + t
    print(f"{len(runs)} jobs, {total / 60:.1f} {unit}-minutes")
    for k, t in sorted(groups.items(), key=lambda kv: -kv[1]):
        print(f"  {k:30s} {t / 60:6.1f} min  {100 * t / total if total else 0:5.1f} %")
    print(f"costliest {top}:")
    for out, t in sorted(runs.items(), key=lambda kv: -kv[1])[:top]:
        print(f"  {t:7.1f} s  {out}")


def cpu_times(path):
    """The CPU seconds (user and system) of the last run of each output in a job-cpu.log, whose
    lines read "<user> <system> <command>"; the output is the command's -o."""
    runs = {}
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) < 3:
                continue
            try:
                seconds = float(parts[0]) + float(parts[1])
            except ValueError:
                continue  # time's note about a command that failed
            words = parts[2].split()
            if "-o" in words[:-1]:
                runs[words[words.index("-o") + 1]] = seconds
    return runs


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    runs = {}
    with open(os.path.join(build, ".ninja_log")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            start, end, out = int(parts[0]), int(parts[1]), parts[3]
            # A later run of the same output replaces the earlier. The outputs of one job (a link and
            # its test list, an output named twice) share start, end and command hash.
            runs[out] = (start, end, parts[4] if len(parts) > 4 else "")

    jobs = {}
    for out, key in runs.items():
        jobs.setdefault(key, out)
    runs = {out: (key[1] - key[0]) / 1000.0 for key, out in jobs.items()}
    report(runs, "job", top)
    cpu_log = os.path.join(build, "job-cpu.log")
    if os.path.exists(cpu_log):
        print("in CPU time (job-cpu.log):")
        report(cpu_times(cpu_log), "CPU", top)


if __name__ == "__main__":
    main()
