// One outcome appended to a history of 2,000 records with 50 progress lines each: the monitor
// rewrites the whole "DataProcessRec.xml" (gb2312, through XmlKit), as every outcome does, replacing
// the file at once (a new file beside it, flushed to disk and renamed over it). Beside it, in the same
// run and in a process of its own, the same document built and written in gb2312 with plain libxml2
// and replaced the same way, so both sides pay the same disk. Prints both times and ours as a
// multiple of the plain one.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "monitor/ProcessHistory.h"
#include "os/TextCodec.h"

using namespace TaskMonitor;

namespace {

constexpr int kRecords = 2000;
constexpr int kLines = 50;

StProcessRec Record(int n)
{
    StProcessRec r;
    r.rectime = L"2026-12-18 星期五 08:00:00";
    r.projname = L"万科城市花园" + CString(std::to_wstring(n)) + L"号楼";
    r.projtype = L"土建预算";
    r.dept = L"工程部";
    r.runtime = L"00:12:34";
    r.result = n % 3 ? kResultDone : kResultFailed;
    r.proxyid = n;
    r.projmd5 = L"0123456789abcdef0123456789abcdef";
    r.errcode = n % 3 ? L"" : L"03050001";
    for (int i = 0; i < kLines; ++i)
        r.procdetail.push_back({L"2026-12-18 08:00:00", L"预处理第" + CString(std::to_wstring(i)) + L"步完成"});
    return r;
}

double PlainLibxml2(const std::vector<StProcessRec>& records, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "dataprocess", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlSetProp(root, BAD_CAST "version", BAD_CAST "1");
    auto utf8 = [](const CString& text) { return os::text::ToUtf8(text); };
    for (const StProcessRec& r : records) {
        xmlNodePtr rec = xmlNewChild(root, nullptr, BAD_CAST "dprec", nullptr);
        const std::pair<const char*, std::string> attrs[] = {{"rectime", utf8(r.rectime)},
                                                             {"projname", utf8(r.projname)},
                                                             {"projtype", utf8(r.projtype)},
                                                             {"dept", utf8(r.dept)},
                                                             {"runtime", utf8(r.runtime)},
                                                             {"result", utf8(r.result)},
                                                             {"proxyid", std::to_string(r.proxyid)},
                                                             {"projmd5", utf8(r.projmd5)},
                                                             {"errcode", utf8(r.errcode)}};
        for (const auto& [name, value] : attrs) xmlSetProp(rec, BAD_CAST name, BAD_CAST value.c_str());
        for (const StProcDetail& line : r.procdetail) {
            xmlNodePtr detail = xmlNewChild(rec, nullptr, BAD_CAST "procdetail", nullptr);
            xmlSetProp(detail, BAD_CAST "pdtime", BAD_CAST utf8(line.pdtime).c_str());
            xmlSetProp(detail, BAD_CAST "pdcontent", BAD_CAST utf8(line.pdcontent).c_str());
        }
    }
    // Written beside the file, flushed to disk and renamed over it, as the monitor's file is.
    const std::string written = path + ".new";
    xmlSaveFormatFileEnc(written.c_str(), doc, "GB2312", 1);
    xmlFreeDoc(doc);
    const int fd = ::open(written.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::rename(written.c_str(), path.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain writer in a process of its own, forked before the monitor reads the history, writing a
// round when it is asked for one over a pipe and answering with its time: each side's allocator then
// holds only its own memory. In one process, whichever side came second built into the chunks the
// other had just freed (and paid the allocator's deferred coalescing of them) and walked a scattered
// document at up to half the speed, so the medians measured the order of the turns.
class PlainWriterProcess {
public:
    PlainWriterProcess(std::vector<StProcessRec> records, std::string path)
    {
        int ask[2], answer[2];
        if (::pipe(ask) != 0) return;
        if (::pipe(answer) != 0) {
            ::close(ask[0]);
            ::close(ask[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ask[1]);
            ::close(answer[0]);
            // Each word asks for the record of that number to be added and the whole history written.
            for (int n = 0; ::read(ask[0], &n, sizeof n) == sizeof n;) {
                records.push_back(Record(n));
                const double seconds = PlainLibxml2(records, path);
                if (::write(answer[1], &seconds, sizeof seconds) != sizeof seconds) break;
            }
            ::_exit(0);  // the parent's folder and benchmark state are the parent's to end
        }
        ::close(ask[0]);
        ::close(answer[1]);
        m_ask = ask[1];
        m_answer = answer[0];
    }
    ~PlainWriterProcess()
    {
        if (m_ask >= 0) ::close(m_ask);
        if (m_answer >= 0) ::close(m_answer);
        if (m_pid > 0)
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    PlainWriterProcess(const PlainWriterProcess&) = delete;
    PlainWriterProcess& operator=(const PlainWriterProcess&) = delete;

    // The seconds of one round that adds record `n`; a negative figure when the process is gone.
    double Round(int n) const
    {
        double seconds = -1;
        if (m_pid <= 0 || ::write(m_ask, &n, sizeof n) != sizeof n ||
            ::read(m_answer, &seconds, sizeof seconds) != sizeof seconds)
            return -1;
        return seconds;
    }

private:
    pid_t m_pid = -1;
    int m_ask = -1, m_answer = -1;
};

void BM_AppendToALongHistory(benchmark::State& state)
{
    TestKit::TempFolder folder("kvx-taskmonitor-bench");
    const CString path = os::text::FromUtf8(folder.Path() + "DataProcessRec.xml");
    // The long history, written once the plain way and read by the monitor.
    std::vector<StProcessRec> all;
    for (int n = 0; n < kRecords; ++n) all.push_back(Record(n));
    PlainLibxml2(all, folder.Path() + "DataProcessRec.xml");
    const PlainWriterProcess plainWriter(all, folder.Path() + "plain.xml");
    CProcessHistory history(path);
    history.Load();
    if (history.Records().size() != all.size()) state.SkipWithError("the history did not load");
    auto timed = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    constexpr int kRounds = 5;
    for (auto _ : state) {
        // The first outcome after the start follows the read of the start; later ones follow a save.
        // Rounds taken in turn, each side's minimum and median kept: the machine is shared. Each
        // outcome is made before the monitor's time starts, as its caller hands it over made.
        int next = kRecords;
        auto append = [&] {
            const StProcessRec record = Record(next);
            return timed([&] { history.Append(record); });
        };
        const double first = append();
        plainWriter.Round(next++);
        std::vector<double> ours, plain;
        for (int round = 0; round < kRounds; ++round) {
            ours.push_back(append());
            plain.push_back(plainWriter.Round(next++));
        }
        if (*std::min_element(plain.begin(), plain.end()) < 0) state.SkipWithError("the plain writer stopped");
        std::sort(ours.begin(), ours.end());
        std::sort(plain.begin(), plain.end());
        const double oursMedian = ours[kRounds / 2], plainMedian = plain[kRounds / 2];
        state.SetIterationTime(oursMedian);
        std::printf(
            "append to %d records of %d lines, %d rounds: monitor min %.3f s median %.3f s (first after the start %.3f "
            "s), "
            "plain libxml2 min %.3f s median %.3f s; ratio of the minima %.2f, of the medians %.2f (first %.2f)\n",
            kRecords, kLines, kRounds, ours.front(), oursMedian, first, plain.front(), plainMedian,
            ours.front() / plain.front(), oursMedian / plainMedian, first / plainMedian);
        TestKit::PrintGoalRow("an outcome appended to a history of " + std::to_string(kRecords) +
                                  " records, beside plain libxml2 (median)",
                              oursMedian, plainMedian, "s", "<= 1.5x", oursMedian <= 1.5 * plainMedian);
    }
}

}  // namespace

BENCHMARK(BM_AppendToALongHistory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
