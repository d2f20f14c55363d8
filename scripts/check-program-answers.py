#!/usr/bin/env python3
"""Every program the build ships answers a person on its command line (ctest "ProgramAnswers").

    check-program-answers.py <build folder>

The programs are those of the client's package (build/kvx/client-files.txt), of the launcher folder
(build/shell) and the server's and tools' programs `make run`, `make fixtures` and the benchmarks start.
Each is run with "--help" and with a wrong command line, each run in a scratch folder of its own (its
working, settings, runtime, temporary, log and data folders and its home, no display), and must answer:

- "--help": its usage on standard output, under its name (never the path it was started by), exit 0,
  and nothing made anywhere (a program that took "--help" for a folder or a file name made one);
- a wrong command line: one line that names the program and exit 2 (or what the table says: where the
  design fixes another answer, that one), and nothing made either.

A program of the package or the launcher folder the table does not name fails the check: a new program
gets its row.
"""
import os
import subprocess
import sys
import tempfile

TIMEOUT = 30

# The answer to a wrong command line where the design fixes it: (exit code, a text of the output, names the
# program?). The client, the transfer manager and the launcher open their windows whatever the command line
# says (the client's login dialog, the launcher's sign-in): without a display, as here, they say they need one.
NEEDS_DISPLAY = (1, "needs a display", True)
REFUSED = (2, "--help shows the usage", True)

# (program below the build folder, wrong command line, (exit code, a text of the output, names the program?))
CASES = [
    ("kvx/bin/chart-render", ["--no-such-option", "x"], REFUSED),
    ("kvx/bin/chart-render", ["--spec", "{scratch}/none.json", "--png", "{scratch}/out.png"],
     (1, "none.json: cannot be read", True)),
    ("kvx/bin/report-render", ["--no-such-option", "x"], REFUSED),
    ("kvx/bin/report-render", ["--template", "统计分析", "--data", "{scratch}/none.json"],
     (1, "none.json: cannot be read", True)),
    ("kvx/bin/xlsdump", ["--no-such-option"], REFUSED),
    ("kvx/bin/scene-render", ["--no-such-option"], REFUSED),
    ("kvx/bin/KVXClient", ["--no-such-option"], NEEDS_DISPLAY),
    ("kvx/bin/Ferry", ["--no-such-option"], NEEDS_DISPLAY),
    ("kvx/bin/AttrAxisDump", ["--no-such-option"], REFUSED),
    ("kvx/bin/ConductorHost", ["--no-such-option"], REFUSED),
    # Without a package the scheduler would start, clear its workspace and wait for commands.
    ("kvx/bin/ConductorHost", [], (2, "no package named", True)),
    # Fewer than three arguments: the design's two lines and 0.
    ("kvx/bin/SnapshotTool", ["--no-such-option"], (0, "please input param", False)),
    # Not exactly two pipe names: the design's worker ends at once with 0 and says nothing.
    ("kvx/bin/Crunch", ["--no-such-option"], (0, "", False)),
    # Not a JSON argument: the design's box "非法参数，启动失败!" (captioned "Feedback"), on the error output
    # without a display.
    ("kvx/bin/Feedback/Feedback", ["--no-such-option"], (1, "非法参数，启动失败!", True)),
    ("kvx/bin/Feedback/Glimpse", ["--no-such-option"], REFUSED),
    ("kvx/bin/ReportSetup", ["--no-such-option"], REFUSED),
    ("kvx/bin/ModelDbDump", ["--no-such-option"], REFUSED),
    ("kvx/bin/PdfBatch", ["--no-such-option"], REFUSED),
    ("kvx/bin/PdfBatch", [], (2, "no argument", True)),
    ("shell/KVXShell", ["--no-such-option"], NEEDS_DISPLAY),
    ("shell/QVLiveUpgrade", ["--no-such-option"], REFUSED),
    ("kvx/bin/PlatformServer", ["--no-such-option"], REFUSED),
    ("kvx/bin/kvx-package", ["--no-such-option"], REFUSED),
    ("kvx/bin/EstimatorStubSetup", ["--no-such-option"], REFUSED),
    ("kvx/bin/ModelFixtureGen", ["--no-such-option", "x"], REFUSED),
    ("kvx/bin/ItemVaultGen", ["--no-such-option"], REFUSED),
    ("kvx/bin/SwarmFetch", ["--no-such-option"], REFUSED),
]

FOLDERS = ("work", "config", "runtime", "tmp", "log", "data", "home")


def is_program(path):
    """A built program: an ELF file one may run that is no library or plug-in (those end in ".so")."""
    if path.endswith(".so"):
        return False
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF" and os.access(path, os.X_OK)
    except OSError:
        return False


def shipped(build):
    """The programs of the client's package and of the launcher folder, below the build folder."""
    programs = set()
    with open(os.path.join(build, "kvx", "client-files.txt"), encoding="utf-8") as f:
        for line in f:
            path = line.rstrip("\n").split("\t")[0]
            if path and not path.endswith("/") and is_program(os.path.join(build, "kvx", "bin", path)):
                programs.add("kvx/bin/" + path)
    shell = os.path.join(build, "shell")
    for name in sorted(os.listdir(shell)):
        if is_program(os.path.join(shell, name)):
            programs.add("shell/" + name)
    return programs


def made(scratch):
    """Every file and folder below the scratch folders but the folders themselves."""
    found = []
    for root, dirs, files in os.walk(scratch):
        for name in dirs + files:
            path = os.path.relpath(os.path.join(root, name), scratch)
            if path not in FOLDERS:
                found.append(path)
    return sorted(found)


def run(program, args):
    """(exit code, standard output, standard error, what the run made), run in a scratch folder of its own."""
    with tempfile.TemporaryDirectory(prefix="program-answers-") as scratch:
        for folder in FOLDERS:
            os.mkdir(os.path.join(scratch, folder), 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=scratch + "/home", XDG_CONFIG_HOME=scratch + "/home/.config", KVX_CONFIG_DIR=scratch + "/config",
                   XDG_RUNTIME_DIR=scratch + "/runtime", TMPDIR=scratch + "/tmp", KVX_LOG_DIR=scratch + "/log",
                   KVX_DATA_DIR=scratch + "/data")
        try:
            done = subprocess.run([program] + [a.replace("{scratch}", scratch + "/work") for a in args],
                                  cwd=scratch + "/work", env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=TIMEOUT, check=False)
            code, out, err = done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            code, out, err = None, "", "(still running after %d s)" % TIMEOUT
        return code, out, err, made(scratch)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    failures = []
    named = {program for program, _, _ in CASES}
    for program in sorted(shipped(build) - named):
        failures.append("%s: shipped, but no row of this check says how it answers" % program)
    for program in sorted(named):
        path = os.path.join(build, program)
        name = os.path.basename(program)
        code, out, err, left = run(path, ["--help"])
        problems = []
        if code != 0:
            problems.append("exit %s" % code)
        if not (out.startswith("usage: " + name + " ") or out.startswith("usage: " + name + "\n")):
            problems.append("no usage under its name on standard output")
        if path in out + err:
            problems.append("its path in the answer")
        if left:
            problems.append("made " + ", ".join(left))
        if problems:
            failures.append("%s --help: %s\n%s%s" % (program, "; ".join(problems), out, err))
        else:
            print("ok   %s --help" % program)
    for program, args, (want, text, names) in CASES:
        path = os.path.join(build, program)
        name = os.path.basename(program)
        code, out, err, left = run(path, args)
        answer = (out + err).strip()
        problems = []
        if code != want:
            problems.append("exit %s, not %d" % (code, want))
        if text not in answer:
            problems.append("no \"%s\"" % text)
        if want == 2 and "\n" in answer:
            problems.append("more than one line")
        if names and not answer.startswith(name) and not answer.startswith("[" + name + "]"):
            problems.append("the answer does not start with its name")
        if path in answer:
            problems.append("its path in the answer")
        if left:
            problems.append("made " + ", ".join(left))
        shown = " ".join(args) or "(no argument)"
        if problems:
            failures.append("%s %s: %s\n%s" % (program, shown, "; ".join(problems), answer))
        else:
            print("ok   %s %s: %s" % (program, shown, answer.splitlines()[0] if answer else "(nothing)"))
    for f in failures:
        print("FAIL " + f)
    runs = len(named) + len(CASES)
    failed_runs = sum(1 for f in failures if "no row of this check" not in f)
    print("%d passed, %d failed" % (runs - failed_runs, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
