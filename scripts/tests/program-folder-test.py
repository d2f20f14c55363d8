#!/usr/bin/env python3
"""The program folder check sees the leftovers planted in a scratch installation (ctest "ProgramFolderCheck").

Each case lists a scratch installation (a program folder, a launcher folder and a shared data folder beside
it, as the build lays them out), plants what a test might leave while the watcher runs, and compares: the
check must fail exactly on the planted leftovers, naming each, and pass over what the programs write by
design (the run folders, the log manager's file).
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "program-folder.py")


def write(path, text="x"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def made_and_removed(path):
    write(path)
    time.sleep(0.3)  # the watcher adds its watch on a new folder before it looks inside
    os.remove(path)


# (what, the leftover planted below the installation root, the name the check must print or None: passed over)
CASES = [
    ("nothing planted", lambda root: None, None),
    ("a file in the program folder", lambda root: write(root + "/kvx/bin/left.txt"), "kvx/bin/left.txt"),
    ("a project's 3-D file in the program folder", lambda root: write(root + "/kvx/bin/工程_577.hsf"),
     "kvx/bin/工程_577.hsf"),
    ("a settings file of a server's folder in the data folder",
     lambda root: write(root + "/data/127.0.0.1 40371/urlsetting.ini"), "data/127.0.0.1 40371/urlsetting.ini"),
    ("an empty folder in the data folder", lambda root: os.makedirs(root + "/data/httpfetch-26478"),
     "data/httpfetch-26478"),
    ("a file in the data folder made and removed again",
     lambda root: made_and_removed(root + "/data/download/part.tmp"), "data/download/part.tmp"),
    ("a file in the launcher folder", lambda root: write(root + "/shell/shconfig/left.ini"),
     "shell/shconfig/left.ini"),
    ("a changed file of the build", lambda root: write(root + "/kvx/bin/config/Product.ini", "changed"),
     "kvx/bin/config/Product.ini"),
    ("the programs' working folder", lambda root: write(root + "/kvx/bin/workspace/1/a.txt"), None),
    ("the log manager's file", lambda root: write(root + "/kvx/bin/LogMsg.lm"), None),
    ("the launcher's downloads", lambda root: write(root + "/shell/download/client.zip"), None),
]


def run(mode, root):
    return subprocess.run([sys.executable, CHECK, mode, root + "/kvx/bin", root + "/kvx/listing", "--launcher",
                           root + "/shell", "--data", root + "/data"], capture_output=True, text=True, check=False)


def check(case):
    """None when the check answered the case as it must, else what it did."""
    what, plant, named = case
    scratch = tempfile.mkdtemp(prefix="program-folder-check-")
    try:
        write(scratch + "/kvx/bin/config/Product.ini", "[Product]\n")
        write(scratch + "/kvx/bin/KVXClient", "program")
        write(scratch + "/shell/KVXShell", "program")
        os.makedirs(scratch + "/data")
        listed = run("list", scratch)
        plant(scratch)
        time.sleep(0.3)  # the watcher reads its events
        compared = run("compare", scratch)
        out = compared.stdout + compared.stderr
        shown = os.path.normpath(os.path.join(scratch, named)) if named else None
        ok = listed.returncode == 0 and (compared.returncode != 0) == bool(named) and (
            not named or shown in out) and "no watcher ran" not in out
        return None if ok else f"list {listed.returncode}, compare {compared.returncode}\n{listed.stderr}{out}"
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    # The cases side by side, each with its scratch installation and its watcher: most of a case is waiting.
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(CASES)) as pool:
        results = list(pool.map(check, CASES))
    failures = 0
    for (what, _, _), result in zip(CASES, results):
        if result:
            print(f"FAIL {what}: {result}")
            failures += 1
        else:
            print(f"ok   {what}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
