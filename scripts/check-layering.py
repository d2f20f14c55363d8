#!/usr/bin/env python3
"""The tree's layering rules, checked over the sources and the build graph (ctest "Layering").

1. platform/ stands on nothing above it: the product code under platform/ (the include/ and src/
   folders of its libraries and programs) includes no header that lives only outside platform/, and
   no platform target that the product uses links a target or names an include folder outside
   platform/. Test programs, benchmarks and test kits under platform/ may link test kits from
   elsewhere (the server stand-in's, the shared test kit): they are no part of the product.
2. No product target links a target defined in standins/. Test programs, the tests' helpers and test
   kits, benchmarks, fuzzers and the stand-ins themselves may.
3. No #include names another library's src/, and no product target takes another folder's src/ as
   an include folder.

The graph is build/kvx/targets.txt, which the configure step writes (cmake/Layering.cmake). Each
finding is printed as file:line: rule, and the check fails when there is one.
"""
import argparse
import os
import re
import sys

SOURCE_EXT = (".h", ".hpp", ".hh", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".ipp", ".inl")
SKIP_DIRS = {".git", "build", "node_modules"}
# Parts of a path that mark code no product runs.
NOT_PRODUCT = re.compile(r"/(tests|testkit|bench|fuzz|probe)(/|$)")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def walk_sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                yield os.path.join(folder, name)


def library_of(path, source):
    """The folder of the nearest CMakeLists.txt above a file: the library (or program) it belongs to."""
    folder = os.path.dirname(path)
    while folder.startswith(source) and folder != source:
        if os.path.exists(os.path.join(folder, "CMakeLists.txt")):
            return folder
        folder = os.path.dirname(folder)
    return source


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def check_includes(source, findings):
    files = list(walk_sources(source))
    platform = os.path.join(source, "platform")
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
        product_platform = inside(f, platform) and not NOT_PRODUCT.search("/" + rel)
        with open(f, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                local = os.path.normpath(os.path.join(os.path.dirname(f), name))
                if os.path.exists(local):
                    targets = [local]
                else:
                    targets = by_tail.get(os.path.normpath(name).replace(os.sep, "/"), [])
                if re.search(r"(^|/)src/", name):
                    # A library's own tests may reach its src/ by a relative path; nobody else may.
                    if not (os.path.exists(local) and inside(local, lib)):
                        findings.append(f"{rel}:{number}: includes another library's src/ ({name})")
                        continue
                if product_platform and targets and not any(inside(t, platform) for t in targets):
                    where = os.path.relpath(targets[0], source)
                    findings.append(f"{rel}:{number}: platform/ includes {name} from outside platform/ ({where})")


def read_graph(path):
    targets = {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6:
                continue
            name, kind, role, folder, links, includes = fields
            targets[name] = {
                "kind": kind,
                "role": role,
                "folder": folder,
                "links": [x for x in links.split("|") if x],
                "includes": [x for x in includes.split("|") if x],
            }
    return targets


def names_in(item):
    """The target names an entry of a link or include list names, generator expressions opened."""
    names = re.findall(r"\$<TARGET_PROPERTY:([^,>]+),", item)
    names += re.findall(r"\$<(?:LINK_ONLY|BUILD_INTERFACE|TARGET_FILE|TARGET_OBJECTS):([^>]+)>", item)
    if not item.startswith("$<"):
        names.append(item)
    return names


def cmake_line(folder, word):
    """The CMakeLists.txt of a folder and the first line that names a word (1 when none does)."""
    lists = os.path.join(folder, "CMakeLists.txt")
    try:
        with open(lists, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                if re.search(r"(^|[\s(/{])" + re.escape(word) + r"($|[\s)/}])", line):
                    return lists, number
    except OSError:
        pass
    return lists, 1


def check_graph(source, graph, findings):
    platform = os.path.join(source, "platform")
    standins = os.path.join(source, "standins")
    for name, t in sorted(graph.items()):
        product = t["role"] == "product"
        in_platform = inside(t["folder"], platform)
        in_standins = inside(t["folder"], standins)
        # Targets of the top folder (the system libraries' wrappers) belong to no layer.
        linked = {n for item in t["links"] for n in names_in(item) if n in graph and graph[n]["folder"] != source}
        for other in sorted(linked):
            there = graph[other]["folder"]
            rule = None
            if product and in_platform and not inside(there, platform):
                rule = f"platform target {name} links {other} from outside platform/"
            elif product and not in_standins and inside(there, standins):
                rule = f"product target {name} links the stand-in {other} (standins/)"
            if rule:
                lists, number = cmake_line(t["folder"], other)
                findings.append(f"{os.path.relpath(lists, source)}:{number}: {rule}")
        for item in t["includes"]:
            for other in names_in(item):
                folder = None
                if other in graph and item.startswith("$<"):
                    folder, shown = graph[other]["folder"], other
                elif os.path.isabs(other):
                    folder, shown = os.path.normpath(other), other
                # Generated headers in the build folder belong to the target that generates them.
                if not folder or not inside(folder, source) or os.path.relpath(folder, source).startswith("build"):
                    continue
                rule = None
                if product and in_platform and not inside(folder, platform):
                    rule = f"platform target {name} takes the include folder {os.path.relpath(folder, source)}"
                elif product and re.search(r"/src(/|$)", folder + "/") and not inside(folder, t["folder"]):
                    rule = f"product target {name} takes another library's src/ ({os.path.relpath(folder, source)})"
                if rule:
                    word = other if item.startswith("$<") else os.path.relpath(folder, source).split(os.sep)[-1]
                    lists, number = cmake_line(t["folder"], word)
                    findings.append(f"{os.path.relpath(lists, source)}:{number}: {rule}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--graph", required=True, help="build/kvx/targets.txt")
    args = parser.parse_args()
    source = os.path.realpath(args.source)
    findings = []
    check_includes(source, findings)
    check_graph(source, read_graph(args.graph), findings)
    for finding in sorted(set(findings)):
        print(finding)
    if findings:
        print(f"layering: {len(set(findings))} finding(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
