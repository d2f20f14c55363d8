#!/usr/bin/env python3
"""The installation's folders as the build left them, before and after the tests.

    program-folder.py list    <program folder> <listing> [--launcher DIR] [--data DIR]...   writes the listing
    program-folder.py compare <program folder> <listing> [--launcher DIR] [--data DIR]...   fails naming every
                                                                                             file or folder the
                                                                                             tests added, removed
                                                                                             or changed

Beside the program folder: the launcher folder the build makes (build/shell), which its package ships, and
the installation's shared data folders (build/data, two levels above the program folder: where the client
keeps its servers' and users' files and where its download folder chooser opens), which an installation
holds empty.

Between the two a watcher started by `list` (`program-folder.py watch`, inotify) notes every file and folder
made in those folders while the tests run, and `compare` also fails naming each: a file a test made and
removed again is written where no test may write, and another test walking the folder meanwhile meets it.
The watcher ends when `compare` stops it or when the ctest run that started it ends.

Each file is listed with its size and modification time, and a small one (settings, pictures,
templates) with its digest, which is what tells it changed; a large one (the programs and libraries)
changed when its size or time did. A folder is listed too, so an empty one a test left fails as well.
"""
import ctypes
import hashlib
import json
import os
import re
import select
import signal
import struct
import subprocess
import sys
import time

SMALL = 1 << 20  # files up to this size are listed with their digest
# The installation's temporary folders (the programs' working folders, cleared as they end): not
# checked. No package carries them. Its log folders are: a test's programs log into the test's own
# folder (KVX_LOG_DIR, scripts/own-folders.sh), never beside the build's programs.
RUN_FOLDERS = ("temp", "workspace")
# What the programs write beside themselves as they run, as the design has it: the log manager's file and
# the upload's drawing-export settings ("ExportPDF.ini"); the installed client holds neither. (A project's
# 3-D file goes to the 3-D folder its download names, never to the program folder: one there fails.)
RUN_FILES = ("LogMsg.lm", "ExportPDF.ini")
# What a user's run of the launcher writes into its folder: its downloads and shared download files
# (no launcher package carries them).
LAUNCHER_RUN_FOLDERS = ("download", "share")
# The lock files by which the tests that start a real client take turns ("KVXClient-process.test.lock");
# no package carries them.
LOCK_SUFFIX = ".lock"
# A file written whole goes to "<name>.save-<pid>-<n>" first and is then renamed (os::WriteFile): it is
# the file it becomes.
SAVING = re.compile(r"\.save-\d+-\d+$")


def kept(parts, run_folders, folder=False):
    """Whether the file (or folder) at these path parts (below the folder) belongs to what the check
    compares."""
    name = SAVING.sub("", parts[-1])
    if parts[0] in run_folders and (len(parts) > 1 or folder) or name.endswith(LOCK_SUFFIX):
        return False
    return not (len(parts) == 1 and name in RUN_FILES)


def scan(folder, run_folders=RUN_FOLDERS, prefix=""):
    files = {}
    for root, dirs, names in os.walk(folder):
        if root == folder:
            dirs[:] = [d for d in dirs if d not in run_folders]
        dirs.sort()
        if root != folder:
            files[os.path.join(prefix, os.path.relpath(root, folder))] = {"size": 0, "mtime": 0, "dir": True}
        for name in names:
            path = os.path.join(root, name)
            if not kept(os.path.relpath(path, folder).split(os.sep), run_folders):
                continue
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


IN_CREATE, IN_MOVED_TO, IN_ISDIR = 0x100, 0x80, 0x40000000
EVENT = struct.Struct("iIII")


def ctest_pid():
    """The ctest run this process belongs to (its nearest ancestor of that name), else its parent."""
    pid = os.getppid()
    while pid > 1:
        try:
            with open("/proc/%d/stat" % pid) as f:
                stat = f.read()
        except OSError:
            break
        if stat[stat.index("(") + 1:stat.rindex(")")] == "ctest":
            return pid
        pid = int(stat[stat.rindex(")") + 2:].split()[1])
    return os.getppid()


def watch(folders, record, run_pid):
    """Appends to `record` the path of every file and folder made below the folders ((folder, run folders,
    prefix) each) until SIGTERM or until the process run_pid ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_CLOEXEC)
    if fd < 0:
        return 1
    watched = {}
    out = open(record, "a", encoding="utf-8", buffering=1)

    def note(base, parts, run_folders, prefix, folder=False):
        if kept(parts, run_folders, folder):
            out.write(json.dumps(os.path.join(prefix, *parts[:-1], SAVING.sub("", parts[-1]))) + "\n")

    def add(base, parts, run_folders, prefix, new):
        if parts and parts[0] in run_folders:
            return
        if new:
            note(base, parts, run_folders, prefix, True)
        path = os.path.join(base, *parts)
        wd = libc.inotify_add_watch(fd, os.fsencode(path), IN_CREATE | IN_MOVED_TO)
        if wd >= 0:
            watched[wd] = (base, parts, run_folders, prefix)
        try:
            entries = list(os.scandir(path))
        except OSError:
            return
        for entry in entries:  # in a folder made while the tests ran: made before its watch was
            if entry.is_dir(follow_symlinks=False):
                add(base, parts + [entry.name], run_folders, prefix, new)
            elif new:
                note(base, parts + [entry.name], run_folders, prefix)

    for base, run_folders, prefix in folders:
        add(base, [], run_folders, prefix, False)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    end = time.monotonic() + 12 * 3600
    while time.monotonic() < end and os.path.exists("/proc/%d" % run_pid):
        if not select.select([fd], [], [], 1.0)[0]:
            continue
        data = os.read(fd, 1 << 16)
        at = 0
        while at < len(data):
            wd, mask, _, size = EVENT.unpack_from(data, at)
            name = os.fsdecode(data[at + EVENT.size:at + EVENT.size + size].rstrip(b"\0"))
            at += EVENT.size + size
            if wd not in watched or not mask & (IN_CREATE | IN_MOVED_TO):  # a watch's end, an overflow
                continue
            base, parts, run_folders, prefix = watched[wd]
            if mask & IN_ISDIR:
                add(base, parts + [name], run_folders, prefix, True)
            else:
                note(base, parts + [name], run_folders, prefix)
    return 0


def start_watch(folders, listing):
    for path in (listing + ".made", listing + ".watcher"):
        if os.path.exists(path):
            os.remove(path)
    open(listing + ".made", "w").close()
    args = [sys.executable, os.path.abspath(__file__), "watch", listing, str(ctest_pid())]
    for base, run_folders, prefix in folders:
        args += [base, ",".join(run_folders), prefix]
    watcher = subprocess.Popen(args, start_new_session=True, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(listing + ".watcher", "w") as f:
        f.write(str(watcher.pid))
    time.sleep(0.5)  # its watches are set up before the first test starts


def stop_watch(listing):
    """The files the watcher saw made, or None when no watcher ran."""
    try:
        with open(listing + ".watcher") as f:
            pid = int(f.read())
        os.remove(listing + ".watcher")
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            if not os.path.exists("/proc/%d" % pid):
                break
            time.sleep(0.1)
    except (OSError, ValueError):
        pass
    try:
        with open(listing + ".made", encoding="utf-8") as f:
            made = {json.loads(line) for line in f if line.strip()}
        os.remove(listing + ".made")
        return made
    except OSError:
        return None


def main(argv):
    if len(argv) >= 4 and argv[1] == "watch":
        rest = argv[4:]
        folders = [(rest[i], tuple(filter(None, rest[i + 1].split(","))), rest[i + 2])
                   for i in range(0, len(rest) - 2, 3)]
        return watch(folders, argv[2] + ".made", int(argv[3]))
    extra = argv[4:]
    if (len(argv) < 4 or argv[1] not in ("list", "compare") or len(extra) % 2
            or any(kind not in ("--launcher", "--data") for kind in extra[::2])):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    mode, folder, listing = argv[1:4]
    folders = [(folder, RUN_FOLDERS, "")]
    now = scan(folder)
    for kind, other in zip(extra[::2], extra[1::2]):
        # The data folder holds no run folder: nothing a test writes belongs there.
        run_folders = LAUNCHER_RUN_FOLDERS if kind == "--launcher" else ()
        if os.path.isdir(other):
            now.update(scan(other, run_folders, os.path.relpath(other, folder)))
            folders.append((other, run_folders, os.path.relpath(other, folder)))
    if mode == "list":
        with open(listing, "w", encoding="utf-8") as f:
            json.dump(now, f)
        start_watch(folders, listing)
        return 0
    made = stop_watch(listing)
    with open(listing, encoding="utf-8") as f:
        before = json.load(f)
    added = sorted(set(now) - set(before))
    removed = sorted(set(before) - set(now))
    changed = sorted(p for p in set(now) & set(before)
                     if now[p]["size"] != before[p]["size"] or now[p].get("md5") != before[p].get("md5")
                     or ("md5" not in now[p] and now[p]["mtime"] != before[p]["mtime"]))
    # Made while the tests ran and not left behind: removed again, or written over a file of the build.
    made_meanwhile = sorted((made or set()) - set(added))
    for what, paths in (("left behind", added), ("removed", removed), ("changed", changed),
                        ("made while the tests ran", made_meanwhile)):
        for p in paths:
            print("%s: %s" % (what, shown(os.path.normpath(os.path.join(folder, p)))))
    if made is None:
        print("(no watcher ran: files made and removed while the tests ran are not known)")
    if added or removed or changed or made_meanwhile:
        print("the tests wrote into the installation's folders beside the program folder %s (each test must "
              "work on a copy or in folders of its own)" % folder)
        return 1
    print("the program folder %s and the folders beside it are as the build left them (%d files and folders)"
          % (folder, len(now)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
