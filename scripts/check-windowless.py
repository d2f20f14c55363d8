#!/usr/bin/env python3
"""A program without windows loads no windowing library (ctest "Windowless").

A program with windows is one whose own targets (the program and the libraries of its folder) link
the UI kit or a windowing toolkit. Every other product program must load neither, not even through a
library it links (each costs a server tens of megabytes of mapped pages and the toolkit's start-up,
and ties a headless program to a display library). What a program loads is read from the built
program (the loader's list, `ldd`), since a link the linker drops (--as-needed) loads nothing; the
build graph names the chain of links that brings the library in.

The graph is build/kvx/targets.txt (cmake/Layering.cmake), the programs are in --bin. Each finding
is printed as file:line: rule; the check fails when there is one.
"""
import argparse
import os
import re
import importlib.util
import subprocess
import sys

_spec = importlib.util.spec_from_file_location(
    "check_layering", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layering.py"))
layering = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(layering)

# The UI kit and the windowing toolkits, by target name, link item (-lwx_gtk3u_core-3.2, a library's
# path, an imported target) or loaded file. The window system's own client libraries (X11, xcb) are
# not among them: the drawing library (cairo) maps them in every program that draws.
WINDOWING_ITEM = re.compile(r"(^|[/:_]|lib|-l)(UiKit|wx|wxWidgets|gtk|gdk)([-_.:0-9]|$|[a-z0-9]*[-_.])")


def read_graph(source, path):
    """The graph as the layering check reads it (a line it cannot read is refused, never skipped), each
    target with its role: "product", or what it is to the tests."""
    targets, aliases = layering.read_graph(path)
    role = layering.roles(source, os.path.dirname(os.path.dirname(os.path.realpath(path))), targets)
    for name, t in targets.items():
        t["role"] = role[name]
        t["links"] = [aliases.get(x, x) for x in t["links"]]
    return targets


def linked_names(item):
    """The names a link item stands for, generator expressions opened under any condition."""
    return layering.names_in(item)


def windowing(name):
    return bool(WINDOWING_ITEM.search(os.path.basename(name)))


def windowing_chain(graph, start):
    """The first chain of links from `start` to a windowing library, or None (breadth first)."""
    seen = {start}
    queue = [(start, [start])]
    while queue:
        name, chain = queue.pop(0)
        for item in graph[name]["links"]:
            for other in linked_names(item):
                if windowing(other):
                    return chain + [other]
                if other in graph and other not in seen:
                    seen.add(other)
                    queue.append((other, chain + [other]))
    return None


def has_windows(graph, name):
    """Whether the program or a library of its own folder links a windowing library itself."""
    folder = graph[name]["folder"]
    for other, t in graph.items():
        if other != name and not (t["folder"] == folder or t["folder"].startswith(folder + os.sep)):
            continue
        if other != name and t["kind"] == "EXECUTABLE":
            continue
        if any(windowing(n) for item in t["links"] for n in linked_names(item)):
            return True
    return False


def loaded_libraries(program):
    """The shared libraries the loader maps for a program, by file name."""
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    run = subprocess.run(["ldd", program], capture_output=True, text=True, env=env, check=False)
    return [line.split()[0] for line in run.stdout.splitlines() if line.split()]


def check_windowless(source, graph, bin_dir, findings):
    checked = 0
    for name, t in sorted(graph.items()):
        program = os.path.join(bin_dir, name)
        if t["kind"] != "EXECUTABLE" or t["role"] != "product" or not os.path.isfile(program):
            continue  # not a product program, or not built
        checked += 1
        if has_windows(graph, name):
            continue
        loaded = [lib for lib in loaded_libraries(program) if windowing(lib.split(".so")[0])]
        if loaded:
            chain = windowing_chain(graph, name)
            how = f" ({' -> '.join(chain)})" if chain else ""
            lists = os.path.relpath(os.path.join(t["folder"], "CMakeLists.txt"), source)
            findings.append(f"{lists}:1: the program {name} has no windows but loads {', '.join(loaded)}{how}")
    if not checked:
        findings.append(f"{bin_dir}:1: no built product program of the graph was found to check")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--graph", required=True, help="build/kvx/targets.txt")
    parser.add_argument("--bin", required=True, help="the folder of the built programs (build/kvx/bin)")
    args = parser.parse_args()
    findings = []
    source = os.path.realpath(args.source)
    check_windowless(source, read_graph(source, args.graph), args.bin, findings)
    for finding in findings:
        print(finding)
    if findings:
        print(f"windowless: {len(findings)} finding(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
