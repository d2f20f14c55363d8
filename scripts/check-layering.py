#!/usr/bin/env python3
"""The tree's layering rules, checked over the sources and the build graph (ctest "Layering").

The areas of the tree stand in one order, bottom first (AREAS; the root README's blocks follow it).
1. No product source includes a header that lives only in a higher area (quotes and angle brackets
   alike), and no product target links a target of a higher area, directly or through what it
   links (a product linking a test kit that links a stand-in is refused), nor takes an include
   folder of a higher area. standins/ is the top: nothing of the product stands on a stand-in. A
   link or include folder counts by an ALIAS too, and under any condition of a generator expression.
2. No #include names another library's src/, no target takes another library's src/ as an include
   folder or compiles another library's source, and no library exports its own src/ to others.
3. Every top-level folder is an area or one of OUTSIDE (the folders beside the areas, which hold no
   target): a new folder is refused until AREAS places it.

Product code is what the product runs; the rest (NOT_PRODUCT: tests, test kits, the tests' helper
programs, benchmarks, fuzzers) may reach up, to test kits and stand-ins. A file is no product code
when its path relative to the source root passes a folder of NOT_PRODUCT (or a folder named
...TestKit) before it reaches a src/ or include/ folder: "launcher/Updater/host/" holds a test's
helper program, "pipeline/worker/src/host/" the worker's own module host. A target is no product
when CMake marks it (test programs, benchmarks, fuzzers), when its folder is such a folder, when
its sources lie in such folders (besides sources of its own library's src/ that a product target
compiles too: a test peer built on its library's network layer), or, for a header-only kit, when
the folders it exports do.

The graph is build/kvx/targets.txt, which the configure step writes (cmake/Layering.cmake); the
sources read are the tracked ones (git ls-files), so nothing a build or a running test leaves in
the tree is read. A graph that names sources the tree no longer holds is of an older tree (the tree
changed after the configure step): the check says so and fails, rather than reading the rules over
paths that moved; so does a line of the graph it cannot read. Each finding is printed as file:line:
rule, once, where the fault is (a link where it leaves its area, not at every target above it), and
the check fails when there is one.
"""
import argparse
import os
import re
import subprocess
import sys

# The areas, bottom first: an area may include and link its own and lower areas only.
AREAS = (
    "platform",
    "foundation",
    "services",
    "desktop",
    "data",
    "transfer",
    "pipeline",
    "projects",
    "modules",
    "client",
    "launcher",
    "tools",
    "standins",
)
# The top-level folders beside the areas: the build's CMake code, the notes, the scripts and the CI's.
# They hold no target; any other top-level folder is refused until AREAS places it.
OUTSIDE = (".ci", "cmake", "docs", "scripts")
# Folders that hold no product code (besides folders named ...TestKit).
NOT_PRODUCT = ("tests", "testkit", "serverkit", "bench", "fuzz", "probe", "host", "shellstub")
SOURCE_EXT = (".h", ".hpp", ".hh", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".ipp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# What separates the words of a generator expression: "$<", ">", ",", ";" and a colon that is not
# half of a "::" in a target's name.
GENEX_SEPARATOR = re.compile(r"\$<|>|,|;|(?<!:):(?!:)")


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def rank(rel):
    """The place of a path (relative to the source root) in AREAS; None outside every area."""
    top = rel.split("/", 1)[0]
    return AREAS.index(top) if top in AREAS else None


def not_product(rel):
    """Whether a file or folder (relative to the source root) holds no product code."""
    for part in rel.split("/")[:-1] if not rel.endswith("/") else rel.split("/"):
        if part in ("src", "include"):
            return False
        if part in NOT_PRODUCT or part.lower().endswith("testkit"):
            return True
    return False


def tracked_files(source, build):
    """The tracked files of the tree; outside a git work tree every file but the build's."""
    try:
        out = subprocess.run(
            ["git", "-C", source, "ls-files", "-z"], capture_output=True, check=True
        ).stdout.decode("utf-8", "replace")
        names = [n for n in out.split("\0") if n]
        if names:
            return [os.path.join(source, n) for n in sorted(names)]
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for folder, dirs, names in os.walk(source):
        dirs[:] = sorted(
            d for d in dirs if not d.startswith(".") and not inside(os.path.join(folder, d), build)
        )
        files += [os.path.join(folder, n) for n in sorted(names)]
    return files


def library_of(path, source):
    """The folder of the nearest CMakeLists.txt above a file: the library (or program) it belongs to."""
    folder = os.path.dirname(path)
    while inside(folder, source) and folder != source:
        if os.path.exists(os.path.join(folder, "CMakeLists.txt")):
            return folder
        folder = os.path.dirname(folder)
    return source


def check_includes(source, files, findings):
    # Every header by each of its path tails ("a/b.h" of ".../include/a/b.h"), to resolve an include
    # the way the include folders would.
    by_tail = {}
    for f in files:
        parts = os.path.relpath(f, source).split(os.sep)
        for i in range(len(parts)):
            by_tail.setdefault("/".join(parts[i:]), []).append(f)
    for f in files:
        rel = os.path.relpath(f, source)
        lib = library_of(f, source)
        here = None if not_product(rel) else rank(rel)
        try:
            with open(f, encoding="utf-8", errors="replace") as text:
                lines = list(text)
        except OSError:
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.groups()
            local = os.path.normpath(os.path.join(os.path.dirname(f), name))
            if quote == '"' and os.path.isfile(local):
                targets = [local]
            else:
                targets = by_tail.get(os.path.normpath(name).replace(os.sep, "/"), [])
            if re.search(r"(^|/)src/", name):
                # A library's own tests may reach its src/ by a relative path; nobody else may.
                if not (os.path.isfile(local) and inside(local, lib)):
                    findings.append(f"{rel}:{number}: includes another library's src/ ({name})")
                    continue
            if here is None or not targets:
                continue
            ranks = [rank(os.path.relpath(t, source)) for t in targets]
            if all(r is not None and r > here for r in ranks):
                where = os.path.relpath(targets[0], source)
                findings.append(
                    f"{rel}:{number}: {AREAS[here]}/ includes {name} from the higher area {where.split('/')[0]}/ ({where})"
                )


def read_graph(path):
    """The targets of the graph by name, and the aliases by the name they stand for. A line of another
    form is refused (ValueError), never skipped: a target left out would have nothing checked."""
    targets, aliases = {}, {}
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[1] == "ALIAS":
                aliases[fields[0]] = fields[2]
                continue
            if len(fields) != 8:
                raise ValueError(f"{path}:{number}: {len(fields)} fields, neither a target's 8 nor an alias's 3")
            name, kind, mark, folder, sources, links, includes, exports = fields

            def items(value):
                return [x for x in value.split("|") if x]

            targets[name] = {
                "kind": kind,
                "mark": mark,
                "folder": os.path.normpath(folder),
                "sources": items(sources),
                "links": items(links),
                "includes": items(includes),
                "exports": items(exports),
            }
    return targets, aliases


def names_in(item):
    """The words of an entry of a link or include list: the entry itself, or with generator expressions
    every word of them, whatever condition they stand under (a link in "$<$<CONFIG:Debug>:Lib>" is
    one in some build). The words that name no target or folder are the expressions' own."""
    if "$<" not in item and ">" not in item:
        return [item]
    return [w.strip() for w in GENEX_SEPARATOR.split(item) if w.strip()]


def cmake_line(folder, word, target):
    """The CMakeLists.txt of a folder and the first line that names a word beside the target, else the
    first that names the word (1 when none does)."""
    lists = os.path.join(folder, "CMakeLists.txt")

    def names(line, name):
        return re.search(r"(?<![\w.+-])(?<!::)" + re.escape(name) + r"(?![\w.+-])(?!::)", line)

    try:
        with open(lists, encoding="utf-8") as text:
            lines = [(number, line) for number, line in enumerate(text, 1) if names(line, word)]
    except OSError:
        lines = []
    beside = [number for number, line in lines if names(line, target)]
    return lists, (beside or [number for number, _ in lines] or [1])[0]


def roles(source, build, graph):
    """Each target's role: "product", or what it is to the tests ("test", "bench", "fuzz")."""

    def own(t):
        return [
            os.path.relpath(s, source)
            for s in t["sources"]
            if os.path.isabs(s) and inside(s, source) and not inside(s, build)
        ]

    out, borrowed = {}, {}
    for name, t in graph.items():
        rel = os.path.relpath(t["folder"], source)
        sources = own(t)
        # A helper may compile its library's own sources beside its own (a test peer built on the
        # library's network layer); a header-only kit is told by the folders it exports.
        mine = [os.path.join(rel, "src"), os.path.join(rel, "include")]
        others = [s for s in sources if not any(inside(s, m) for m in mine)]
        exported = [
            os.path.relpath(x, source) + "/"
            for item in t["exports"]
            for x in names_in(item)
            if os.path.isabs(x) and inside(x, t["folder"])
        ]
        if t["mark"]:
            out[name] = t["mark"]
        elif not_product(rel + "/"):
            out[name] = "test"
        elif sources and any(not_product(s) for s in sources) and all(not_product(s) for s in others):
            borrowed[name] = [s for s in sources if not not_product(s)]
            out[name] = "test"
        elif not sources and exported and all(not_product(x) for x in exported):
            out[name] = "test"
        else:
            out[name] = "product"
    # The library's sources a helper compiles are borrowed only when a product target compiles them
    # too; a source that only it compiles is product code, and so is the target (a library with one
    # source in a host/ folder beside its src/ is still the library).
    products = {s for name, t in graph.items() if out[name] == "product" for s in own(t)}
    for name, sources in borrowed.items():
        if not all(s in products for s in sources):
            out[name] = "product"
    return out


def missing_sources(source, build, graph):
    """The graph's sources in the tree that the tree no longer holds: a graph of an older tree (folders
    moved or files removed since the configure step) names them, and every rule read over it would
    point at the wrong place."""
    return sorted(
        {
            s
            for t in graph.values()
            for s in t["sources"]
            if os.path.isabs(s) and inside(s, source) and not inside(s, build) and not os.path.exists(s)
        }
    )


def check_folders(source, build, graph, files, findings):
    """Every top-level folder is an area or one of OUTSIDE, and every target lies in an area or in the
    root's own CMakeLists.txt (the system libraries' wrappers)."""
    tops = {os.path.relpath(f, source).split(os.sep)[0] for f in files if os.sep in os.path.relpath(f, source)}
    for t in graph.values():
        if inside(t["folder"], source) and not inside(t["folder"], build) and t["folder"] != source:
            top = os.path.relpath(t["folder"], source).split(os.sep)[0]
            tops.add(top)
    for top in sorted(tops - set(AREAS) - set(OUTSIDE)):
        findings.append(f"{top}/: a top-level folder that AREAS does not place (nor OUTSIDE, the folders beside the areas)")
    for name, t in sorted(graph.items()):
        rel = os.path.relpath(t["folder"], source)
        if rel.split(os.sep)[0] in OUTSIDE:
            findings.append(f"{os.path.join(rel, 'CMakeLists.txt')}:1: target {name} lies in {rel.split(os.sep)[0]}/, which holds no target")


def check_graph(source, build, graph, aliases, findings):
    role = roles(source, build, graph)

    def area(name):
        return rank(os.path.relpath(graph[name]["folder"], source))

    # The targets whose own links are checked; the rest (test kits, helpers, the top folder's
    # wrappers) only pass on what they link. A target of a folder no area places is that folder's
    # finding, and passes nothing on.
    checked = {name for name in graph if role[name] == "product" and area(name) is not None}
    unplaced = {
        name
        for name, t in graph.items()
        if area(name) is None and inside(t["folder"], source) and t["folder"] != source and not inside(t["folder"], build)
    }

    def linked(name):
        """The targets a target links, as (the target, the chain of names to it: an alias and its target)."""
        out = {}
        for item in graph[name]["links"]:
            for word in names_in(item):
                real = aliases.get(word, word)
                if real in graph and real != name:
                    out.setdefault(real, [word, real] if real != word else [real])
        return sorted(out.items())

    def brought_in(chain, here):
        """The first chain from a link to a target above `here`: through what is not checked on its own,
        since what a checked target links is its own finding."""
        seen, queue = {chain[-1]}, [chain]
        while queue:
            chain = queue.pop(0)
            at = chain[-1]
            there = area(at)
            if there is not None and there > here:
                return chain
            if at in checked or at in unplaced:
                continue
            for other, step in linked(at):
                if other not in seen:
                    seen.add(other)
                    queue.append(chain + step)
        return None

    def report(name, word, rule):
        lists, number = cmake_line(graph[name]["folder"], word, name)
        findings.append(f"{os.path.relpath(lists, source)}:{number}: {rule}")

    for name, t in sorted(graph.items()):
        here = area(name)
        product = name in checked
        if product:
            # Each link is reported once, where it leaves the area: a target above that links this one
            # is not at fault, and what a higher target links in turn is that target's own finding.
            for other, step in linked(name):
                chain = brought_in(step, here)
                if chain:
                    top = chain[-1]
                    path = " -> ".join([name] + chain)
                    report(name, step[0], f"{AREAS[here]}/ target {name} links {top} of the higher area {AREAS[area(top)]}/ ({path})")
        for item in t["includes"]:
            for word in names_in(item):
                other = aliases.get(word, word)
                folder = None
                if other in graph:
                    folder = graph[other]["folder"]
                elif os.path.isabs(other):
                    folder = os.path.normpath(other)
                # Generated headers in the build folder belong to the target that generates them.
                if not folder or not inside(folder, source) or inside(folder, build):
                    continue
                where = os.path.relpath(folder, source)
                shown = word if other in graph else where.split(os.sep)[-1]
                there = rank(where)
                if product and there is not None and there > here:
                    report(name, shown, f"{AREAS[here]}/ target {name} takes the include folder {where} of the higher area {AREAS[there]}/")
                if re.search(r"(^|/)src(/|$)", where) and not inside(folder, t["folder"]):
                    report(name, shown, f"target {name} takes another library's src/ ({where})")
        for item in t["exports"]:
            for folder in names_in(item):
                if os.path.isabs(folder) and inside(folder, t["folder"]) and re.search(r"(^|/)src(/|$)", os.path.relpath(folder, t["folder"])):
                    report(name, "src", f"library {name} exports its own src/ ({os.path.relpath(folder, source)})")
        for s in t["sources"]:
            if not os.path.isabs(s) or not inside(s, source) or inside(s, build):
                continue
            owner = library_of(s, source)
            if owner != t["folder"] and not inside(owner, t["folder"]) and re.search(r"(^|/)src/", os.path.relpath(s, owner)):
                report(name, os.path.basename(s), f"target {name} compiles another library's source ({os.path.relpath(s, source)})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--graph", required=True, help="build/kvx/targets.txt")
    args = parser.parse_args()
    source = os.path.realpath(args.source)
    graph_path = os.path.realpath(args.graph)
    # targets.txt lies in <build>/kvx/.
    build = os.path.dirname(os.path.dirname(graph_path))
    try:
        graph, aliases = read_graph(graph_path)
    except ValueError as fault:
        print(f"{fault}: the graph is not one the check reads; configure the build again", file=sys.stderr)
        return 1
    gone = missing_sources(source, build, graph)
    if gone:
        print(
            f"{graph_path}: the build graph is older than the tree ({len(gone)} of its sources are gone, "
            f"{os.path.relpath(gone[0], source)} first): configure the build again",
            file=sys.stderr,
        )
        return 1
    findings = []
    files = tracked_files(source, build)
    check_folders(source, build, graph, files, findings)
    check_includes(source, [f for f in files if f.endswith(SOURCE_EXT)], findings)
    check_graph(source, build, graph, aliases, findings)
    for finding in sorted(set(findings)):
        print(finding)
    if findings:
        print(f"layering: {len(set(findings))} finding(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
