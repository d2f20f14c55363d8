#!/usr/bin/env python3
"""The windowless check sees the faults planted in a scratch graph (ctest "WindowlessCheck").

Each case is a graph of one program and the built file it stands for (a link to a real binary that
loads, or does not load, a windowing library); the check must refuse exactly the planted faults.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check-windowless.py")


def row(name, kind, folder, links):
    """A target's line as the build writes it: name, kind, mark, folder, sources, links, includes, exports."""
    return "\t".join([name, kind, "", folder, os.path.join(folder, "src", name + ".cpp"), "|".join(links), "", ""])


def main():
    if len(sys.argv) != 3:
        print("usage: check-windowless-test.py WINDOWED_LIBRARY PLAIN_PROGRAM", file=sys.stderr)
        return 2
    windowed, plain = (os.path.abspath(p) for p in sys.argv[1:])
    failures = 0
    # (what, the program's own folder's links, the file it is built as, refused?)
    cases = [
        ("a headless program loading nothing windowed", {"Tool": ["Base"]}, plain, False),
        ("a headless program that loads the kit through a library", {"Tool": ["Base"]}, windowed, True),
        ("a program whose own library links the kit", {"Tool": ["ToolCore"], "ToolCore": ["UiKit"]}, windowed, False),
        ("a program that links the toolkit itself", {"Tool": ["-lwx_baseu-3.2"]}, windowed, False),
        ("a headless program whose graph names the kit, built without it", {"Tool": ["Base"]}, plain, False),
        ("a headless program that loads the kit through an alias", {"Tool": ["Kit::Base"]}, windowed, True),
        ("a headless program that loads the kit under a condition", {"Tool": ["$<$<BOOL:ON>:Base>"]}, windowed, True),
    ]
    for what, links, built, refused in cases:
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "src")
            folder = os.path.join(source, "tool")
            other = os.path.join(source, "lib")
            lines = [row("Tool", "EXECUTABLE", folder, links["Tool"])]
            for name, own in links.items():
                if name != "Tool":
                    lines.append(row(name, "STATIC_LIBRARY", folder, own))
            lines.append(row("Base", "SHARED_LIBRARY", other, ["UiKit"]))
            lines.append(row("UiKit", "SHARED_LIBRARY", os.path.join(source, "uikit"), ["-lwx_baseu-3.2"]))
            lines.append("\t".join(["Kit::Base", "ALIAS", "Base"]))
            graph = os.path.join(scratch, "targets.txt")
            with open(graph, "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
            bin_dir = os.path.join(scratch, "bin")
            os.makedirs(bin_dir)
            os.symlink(built, os.path.join(bin_dir, "Tool"))
            run = subprocess.run([sys.executable, CHECK, "--source", source, "--graph", graph, "--bin", bin_dir],
                                 capture_output=True, text=True, check=False)
            if (run.returncode != 0) != refused or (refused and "the program Tool has no windows" not in run.stdout):
                print(f"FAIL {what}: exit {run.returncode}\n{run.stdout}{run.stderr}")
                failures += 1
            else:
                print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
