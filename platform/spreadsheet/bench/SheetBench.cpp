// Reading an import workbook (item codes and names as shared strings, quantities and prices as
// numbers with a format) of 10^5 and 10^6 cells: Workbook::Open and a walk of every cell's text,
// beside a plain libzip + libxml2 reader doing the same job from the same file (the shared strings
// into a vector, the sheet streamed into row, column and value or shared index, then the same
// walk). Each run is a forked child, so its time and the peak memory it adds (the kernel's
// high-water mark, reset before the run) are its own; the two take turns, and the goal rows compare
// the medians.
//
// Then the tool as a user runs it, whole processes: xlsdump printing the workbook beside
// sheet-plain-dump (bench/peer/), a lean libzip + libxml2 stream reader that prints each cell's
// address and text (the shared string, or the value as the file has it) and keeps nothing, both
// with their output into /dev/null. They take turns the same way (21 rounds at 10^5 cells, 11 at
// 10^6); the goal rows compare the medians of their wall and CPU seconds.
//
//   SheetBench [cells ...]   (default 100000 1000000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "SheetKit/NumberFormat.h"
#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"
#include "TestKit/BenchRounds.h"
#include "os/Module.h"
#include "os/TextCodec.h"

extern char** environ;

namespace {

constexpr int kColumns = 10;
const char* const kMoney = "#,##0.00";

// Three text columns (a code of its own per row, one of 97 names, a unit) and seven numbers.
void WriteWorkbook(long cells, const std::string& path)
{
    sheet::WorkbookWriter writer;
    writer.SelectSheet("清单");
    sheet::CellStyle money;
    money.numberFormat = kMoney;
    const int rows = static_cast<int>(cells / kColumns);
    for (int r = 0; r < rows; ++r) {
        writer.WriteText(r, 0, "01010100" + std::to_string(1000 + r));
        writer.WriteText(r, 1, "平整场地 " + std::to_string(r % 97));
        writer.WriteText(r, 2, "m2");
        for (int c = 3; c < kColumns; ++c) writer.WriteNumber(r, c, r * 1.25 + c, money);
    }
    sheet::Error error;
    if (!writer.Save(path, error)) {
        std::fprintf(stderr, "SheetBench: cannot write %s: %s\n", path.c_str(), error.detail.c_str());
        std::exit(1);
    }
}

// Ours: the workbook read, then every cell's text as the program shows it.
long OursRun(const std::string& path)
{
    sheet::Error error;
    auto book = sheet::Workbook::Open(path, error);
    if (!book) return -1;
    const sheet::Sheet& s = book->Sheets()[0];
    const sheet::Range used = s.UsedRange();
    long total = 0;
    for (int r = used.firstRow; r < used.firstRow + used.rows; ++r)
        for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c)
            total += static_cast<long>(s.Text(r, c).size());
    return total;
}

// The plain reader: libxml2's stream reader over libzip's inflater for each part.
struct PlainPart {
    zip_file_t* file = nullptr;
    xmlTextReaderPtr reader = nullptr;

    PlainPart(zip_t* zip, const char* name)
    {
        file = zip_fopen(zip, name, 0);
        if (!file) return;
        reader = xmlReaderForIO(
            [](void* f, char* buffer, int length) {
                return static_cast<int>(
                    zip_fread(static_cast<zip_file_t*>(f), buffer, static_cast<zip_uint64_t>(length)));
            },
            nullptr, file, name, nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);
    }
    ~PlainPart()
    {
        if (reader) xmlFreeTextReader(reader);
        if (file) zip_fclose(file);
    }
    bool IsElement(const char* name) const
    {
        return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT &&
               std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)), name) == 0;
    }
};

struct PlainCell {
    int row;
    int column;
    double number;
    int shared;  // the shared string's index; -1 for a number
};

long PlainRun(const std::string& path)
{
    int e = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &e);
    if (!zip) return -1;
    std::vector<std::string> shared;
    {
        PlainPart part(zip, "xl/sharedStrings.xml");
        std::string item;
        while (part.reader && xmlTextReaderRead(part.reader) == 1) {
            if (part.IsElement("si")) {
                item.clear();
            } else if (xmlTextReaderNodeType(part.reader) == XML_READER_TYPE_TEXT) {
                item += reinterpret_cast<const char*>(xmlTextReaderConstValue(part.reader));
            } else if (xmlTextReaderNodeType(part.reader) == XML_READER_TYPE_END_ELEMENT &&
                       std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(part.reader)), "si") ==
                           0) {
                shared.push_back(item);
            }
        }
    }
    std::vector<PlainCell> cells;
    {
        PlainPart part(zip, "xl/worksheets/sheet1.xml");
        PlainCell cell{0, 0, 0, -1};
        bool isShared = false;
        while (part.reader && xmlTextReaderRead(part.reader) == 1) {
            if (part.IsElement("c")) {
                isShared = false;
                while (xmlTextReaderMoveToNextAttribute(part.reader) == 1) {
                    const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(part.reader));
                    const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(part.reader));
                    if (std::strcmp(name, "r") == 0) {
                        sheet::ParseCellName(value, cell.row, cell.column);
                    } else if (std::strcmp(name, "t") == 0) {
                        isShared = std::strcmp(value, "s") == 0;
                    }
                }
                xmlTextReaderMoveToElement(part.reader);
            } else if (xmlTextReaderNodeType(part.reader) == XML_READER_TYPE_TEXT) {
                const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(part.reader));
                cell.shared = isShared ? std::atoi(value) : -1;
                cell.number = isShared ? 0 : std::strtod(value, nullptr);
                cells.push_back(cell);
            }
        }
    }
    zip_discard(zip);
    long total = 0;
    for (const PlainCell& c : cells) {
        // Every number of the fixture has the money format: a plain reader of this file knows it.
        const std::string text =
            c.shared >= 0 ? shared[static_cast<size_t>(c.shared)] : sheet::FormatNumber(c.number, kMoney);
        total += static_cast<long>(text.size());
    }
    return total;
}

double StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key));
    return 0;
}

struct Run {
    double seconds = -1;
    double addedMb = -1;
    long total = -1;  // the bytes of text walked, the same on both sides
};

// One run in a child of its own: its seconds and the resident memory it added at its peak.
Run InChild(long (*work)(const std::string&), const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusKb("VmRSS:");
        Run run;
        run.seconds = TestKit::Seconds([&] { run.total = work(path); });
        run.addedMb = (StatusKb("VmHWM:") - before) / 1024.0;
        const ssize_t wrote = write(fds[1], &run, sizeof run);
        _exit(wrote == static_cast<ssize_t>(sizeof run) ? 0 : 1);
    }
    close(fds[1]);
    Run run;
    if (pid < 0 || read(fds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run)) run = {};
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct ProcessRun {
    double seconds = -1;
    double cpuSeconds = -1;
};

// A program of the program folder on the workbook, its output into /dev/null: its wall and CPU time.
ProcessRun RunTool(const char* tool, const std::string& path)
{
    const std::string program = os::text::ToUtf8(os::GetProgramFolder()) + tool;
    std::string workbook = path;
    char* argv[] = {const_cast<char*>(program.c_str()), workbook.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    pid_t pid = 0;
    rusage usage{};
    int code = 0;
    const double seconds = TestKit::Seconds([&] {
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
        else if (wait4(pid, &code, 0, &usage) != pid) pid = -1;
    });
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0 || !WIFEXITED(code) || WEXITSTATUS(code) != 0) {
        std::fprintf(stderr, "SheetBench: %s failed on %s\n", tool, path.c_str());
        return run;
    }
    run.seconds = seconds;
    run.cpuSeconds =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

// xlsdump beside the lean peer, taking turns.
void CompareTools(long cells, const std::string& path, int rounds)
{
    std::vector<double> oursSeconds, oursCpu, peerSeconds, peerCpu;
    for (int i = 0; i < rounds; ++i)
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == (i % 2 == 0);
            const ProcessRun run = RunTool(ours ? "xlsdump" : "sheet-plain-dump", path);
            (ours ? oursSeconds : peerSeconds).push_back(run.seconds);
            (ours ? oursCpu : peerCpu).push_back(run.cpuSeconds);
        }
    const double os = Median(oursSeconds), ps = Median(peerSeconds), oc = Median(oursCpu), pc = Median(peerCpu);
    std::printf("%9ld | %6d | xlsdump %7.3f s (CPU %7.3f) | sheet-plain-dump %7.3f s (CPU %7.3f) | %5.2f %5.2f\n",
                cells, rounds, os, oc, ps, pc, os / ps, oc / pc);
    const std::string at = " at " + std::to_string(cells) + " cells";
    const bool ok = os > 0 && ps > 0;
    TestKit::PrintGoalRow("xlsdump printing a workbook, beside a lean libzip+libxml2 printer" + at, os, ps, "s",
                          "<= 1.1x", ok && os <= 1.1 * ps);
    TestKit::PrintGoalRow("xlsdump's CPU time, beside the lean printer's" + at, oc, pc, "s", "<= 1.1x",
                          ok && oc <= 1.1 * pc);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    std::printf("%9s | %6s | %9s %8s | %9s %8s | %5s %5s\n", "cells", "rounds", "ours s", "ours MB", "plain s",
                "plain MB", "time", "mem");
    for (const long cells : sizes) {
        // Written by a child: the writer's heap, left in this process, would serve the runs' children
        // pages already resident, hiding what they add.
        const std::string path = "/tmp/SheetBench-" + std::to_string(getpid()) + "-" + std::to_string(cells) + ".xlsx";
        const pid_t writer = fork();
        if (writer == 0) {
            WriteWorkbook(cells, path);
            _exit(0);
        }
        int status = 0;
        if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
        const int rounds = cells >= 1000000 ? 7 : 11;
        std::vector<double> oursSeconds, oursMb, plainSeconds, plainMb;
        long oursTotal = 0, plainTotal = 0;
        for (int i = 0; i < rounds; ++i) {
            // Turns alternate who goes first.
            for (int side = 0; side < 2; ++side) {
                const bool ours = (side == 0) == (i % 2 == 0);
                const Run run = InChild(ours ? OursRun : PlainRun, path);
                (ours ? oursSeconds : plainSeconds).push_back(run.seconds);
                (ours ? oursMb : plainMb).push_back(run.addedMb);
                (ours ? oursTotal : plainTotal) = run.total;
            }
        }
        if (oursTotal != plainTotal || oursTotal <= 0)
            std::printf("SheetBench: the walks differ at %ld cells (ours %ld bytes of text, plain %ld)\n", cells,
                        oursTotal, plainTotal);
        const double os = Median(oursSeconds), ps = Median(plainSeconds), om = Median(oursMb), pm = Median(plainMb);
        std::printf("%9ld | %6d | %9.3f %8.1f | %9.3f %8.1f | %5.2f %5.2f\n", cells, rounds, os, om, ps, pm, os / ps,
                    om / pm);
        const std::string at = " at " + std::to_string(cells) + " cells";
        TestKit::PrintGoalRow("workbook read and every cell's text, beside a plain libzip+libxml2 reader" + at, os, ps,
                              "s", "<= 1.3x", os <= 1.3 * ps);
        TestKit::PrintGoalRow("workbook reader's peak memory, beside the plain reader's" + at, om, pm, "MB",
                              "<= the plain reader's", om <= pm);
        // Whole processes vary more from round to round under other work: more rounds.
        CompareTools(cells, path, cells >= 1000000 ? 11 : 21);
        std::remove(path.c_str());
    }
    return 0;
}
