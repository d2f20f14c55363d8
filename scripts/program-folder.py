#!/usr/bin/env python3
"""The program folder as the build left it, before and after the tests.

    program-folder.py list    <program folder> <listing> [<launcher folder>]   writes the listing
    program-folder.py compare <program folder> <listing> [<launcher folder>]   fails naming every file
                                                                               the tests added, removed
                                                                               or changed

The launcher folder the build makes (build/shell), which its package ships, is listed as well.

Each file is listed with its size and modification time, and a small one (settings, pictures,
templates) with its digest, which is what tells it changed; a large one (the programs and libraries)
changed when its size or time did.
"""
import hashlib
import json
import os
import sys

SMALL = 1 << 20  # files up to this size are listed with their digest
# The installation's temporary folders (the programs' working folders, cleared as they end): not
# checked. No package carries them. Its log folders are: a test's programs log into the test's own
# folder (KVX_LOG_DIR, scripts/own-folders.sh), never beside the build's programs.
RUN_FOLDERS = ("temp", "workspace")
# What the programs write beside themselves as they run, as the design has it: the log manager's file,
# the upload's drawing-export settings ("ExportPDF.ini"), and the 3-D files the model view keeps there
# (*.hsf); the installed client holds none of them either.
RUN_FILES = ("LogMsg.lm", "ExportPDF.ini")
RUN_SUFFIXES = (".hsf",)
# What a user's run of the launcher writes into its folder: its downloads and shared download files
# (no launcher package carries them).
LAUNCHER_RUN_FOLDERS = ("download", "share")
# The lock files by which the tests that start a real client take turns ("KVXClient-process.test.lock");
# no package carries them.
LOCK_SUFFIX = ".lock"


def scan(folder, run_folders=RUN_FOLDERS, prefix=""):
    files = {}
    for root, dirs, names in os.walk(folder):
        if root == folder:
            dirs[:] = [d for d in dirs if d not in run_folders]
        dirs.sort()
        for name in names:
            if name.endswith(LOCK_SUFFIX):
                continue
            if root == folder and (name in RUN_FILES or name.endswith(RUN_SUFFIXES)):
                continue
            path = os.path.join(root, name)
            try:
                st = os.lstat(path)
            except FileNotFoundError:
                continue
            entry = {"size": st.st_size, "mtime": st.st_mtime_ns}
            if os.path.isfile(path) and not os.path.islink(path) and st.st_size <= SMALL:
                with open(path, "rb") as f:
                    entry["md5"] = hashlib.md5(f.read()).hexdigest()
            files[os.path.join(prefix, os.path.relpath(path, folder))] = entry
    return files


def shown(path):
    """The path as text, a byte that is no UTF-8 or a control character as \\xNN: a name made of the bytes
    of freed memory (a program that took them for a path) is named as it is, not as the terminal
    guesses."""
    text = os.fsencode(path).decode("utf-8", "backslashreplace")
    return "".join("\\x%02x" % ord(c) if ord(c) < 0x20 or ord(c) == 0x7f else c for c in text)


def main(argv):
    if len(argv) not in (4, 5) or argv[1] not in ("list", "compare"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    mode, folder, listing = argv[1:4]
    now = scan(folder)
    if len(argv) == 5 and os.path.isdir(argv[4]):
        launcher = argv[4]
        now.update(scan(launcher, LAUNCHER_RUN_FOLDERS, os.path.relpath(launcher, folder)))
    if mode == "list":
        with open(listing, "w", encoding="utf-8") as f:
            json.dump(now, f)
        return 0
    with open(listing, encoding="utf-8") as f:
        before = json.load(f)
    added = sorted(set(now) - set(before))
    removed = sorted(set(before) - set(now))
    changed = sorted(p for p in set(now) & set(before)
                     if now[p]["size"] != before[p]["size"] or now[p].get("md5") != before[p].get("md5")
                     or ("md5" not in now[p] and now[p]["mtime"] != before[p]["mtime"]))
    for what, paths in (("left behind", added), ("removed", removed), ("changed", changed)):
        for p in paths:
            print("%s: %s" % (what, shown(os.path.normpath(os.path.join(folder, p)))))
    if added or removed or changed:
        print("the tests wrote into the program folder %s (each test must work on a copy or in folders "
              "of its own)" % folder)
        return 1
    print("the program folder %s is as the build left it (%d files)" % (folder, len(now)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
