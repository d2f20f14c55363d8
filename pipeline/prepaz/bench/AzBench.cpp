// The installation modules beside their peers, in one run, printing the times and their ratios:
// - SplitAZ's block task on a generated block (50,000 results and 20,000 physical quantities, and
//   ten times that) beside the archive round trip of the same block (read, sort, write, digest);
// - PrepAZ's run over a `--scale 100` fixture beside reading the same result rows through the model
//   database alone.
// - the worker's resident memory after SplitAZ's task on the large block, kept for the next run beside
//   given back after the run (Crunch::ReturnFreedMemory), and the next run's time after each.
// Each figure is the best of several runs (five; two for the large block; fifteen, with the medians,
// for PrepAZ), the sides taking turns: the machine is shared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "AZBlockTask.h"
#include "AZPackage.h"
#include "BlockFixture.h"
#include "Crunch/WorkerMemory.h"
#include "MainLogic.h"
#include "ModuleTestKit/LogicRun.h"
#include "PrepCommon/ModelManager.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "RecordingTool.h"
#include "TestKit/BenchRounds.h"
#include "Utilities/Tools.h"

namespace {

using TestKit::BestOfBoth;

// A block of `results` bill and norm results and `quantities` physical quantities over a few hundred
// components, items and systems, written through the record header.
std::string GeneratedBlock(int results, int quantities)
{
    AZ_V8::BlockData b = SampleBlock();
    b.Results.clear();
    b.SResults.clear();
    for (int i = 0; i < results; ++i) {
        AZ_V8::Result_Rec r;
        r.Handle = CString::Formatted(L"H%d", i % 700);
        r.Region = CString::Formatted(L"区域%d", i % 5);
        r.QDCode = CString::Formatted(L"0308010%05d", i % 300);
        r.QDName = L"镀锌钢管";
        r.QDUnit = L"m";
        r.DECode = CString::Formatted(L"10-%d", i % 200);
        r.BillFlag = i % 2 ? L"1" : L"2";
        r.Quantity = CString::Formatted(L"%d.5", i % 97);
        r.AttrName = CString::Formatted(L"属性%d", i % 20);
        r.AttrValue = L"DN100";
        r.CalItem = L"7";
        r.SystemKey = CString::Formatted(L"给排水&系统%d", i % 12);
        r.Number = i;
        b.Results.push_back(r);
    }
    for (int i = 0; i < quantities; ++i) {
        AZ_V8::S_Result_Rec s;
        s.Handle = CString::Formatted(L"H%d", i % 700);
        s.Region = CString::Formatted(L"区域%d", i % 5);
        s.Quantity = CString::Formatted(L"%d.25", i % 53);
        s.AttrName = CString::Formatted(L"属性%d", i % 20);
        s.QuantityName = i % 3 ? L"管道长度" : L"构件数量";
        s.SystemKey = CString::Formatted(L"给排水&系统%d", i % 12);
        s.Number = i;
        b.SResults.push_back(s);
    }
    return TextArchive::SaveToText(b);
}

void SplitAZSide(int results, int quantities, int runs, double& task, double& peer)
{
    const std::string text = GeneratedBlock(results, quantities);
    BlockRun run;
    std::tie(task, peer) = BestOfBoth(
        [&] {
            run.task->SetBlockData(text);
            run.task->Run();
        },
        [&] {
            AZ_V8::BlockData b;
            TextArchive::LoadFromText(text, b);
            std::sort(b.Results.begin(), b.Results.end());
            std::sort(b.SResults.begin(), b.SResults.end());
            KVX_TOOLS::GetStrMd5Code(TextArchive::SaveToText(b));
        },
        runs);
}

// The large block run on a thread of its own as the worker runs it: the resident memory after it with
// the freed memory kept and given back, and the time of the run after each.
void MemorySide()
{
    const std::string text = GeneratedBlock(500000, 200000);
    BlockRun run;
    // One run, then what the worker lets go of before it answers idle: the sent result and the module.
    auto once = [&] {
        const double seconds = TestKit::Seconds([&] {
            std::thread([&] {
                run.task->SetBlockData(text);
                run.task->Run();
            }).join();
        });
        std::string().swap(run.tool.output);
        run.task = std::make_unique<AZBlock::CAZBlockTask>(&run.publicFile);
        run.tool.task = run.task.get();
        run.task->SetTool(&run.tool);
        return seconds;
    };
    const double mib = 1024.0 * 1024.0;
    once();
    const double kept = static_cast<double>(TestKit::ResidentBytes()) / mib;
    const double afterKept = once();
    Crunch::ReturnFreedMemory();
    const double returned = static_cast<double>(TestKit::ResidentBytes()) / mib;
    const double afterReturned = once();
    std::printf(
        "Worker memory after the large block: %.0f MiB kept, %.0f MiB given back after the run (keeps %zu MiB free; "
        "the block's text %.0f MiB); the next run %.3f s kept, %.3f s given back\n",
        kept, returned, Crunch::kKeptFreeBytes >> 20, static_cast<double>(text.size()) / mib, afterKept, afterReturned);
}

// Every text of every result row of the five lists, through the model database alone.
size_t ReadRows(const CString& modelFile)
{
    using namespace QVIMEXPIMP::Interface;
    std::unique_ptr<CQVIMDBManager> manager(PrepCommon::NewModelManager());
    IQVIMProjectObject* project = nullptr;
    std::wstring unused;
    size_t texts = 0;
    if (manager && manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_AZ, modelFile, unused, project, false) &&
        project) {
        if (IQVIMResultContainer* c = project->GetResultContainer(0))
            if (IQVIMResults* results = c->GetResults(0))
                for (int kind = QVIM_RESULT; kind <= QVIM_RESULT_PIPELINK; ++kind) {
                    IQVIMResultRows* rows = results->GetRows(kind);
                    for (int i = 0; rows && i < rows->GetCount(); ++i)
                        if (IQVIMResultRow* row = rows->GetRow(i))
                            for (int t = 1; t <= 26; ++t) texts += row->GetText(t).size();
                }
        project->Release();
    }
    if (manager) manager->ReleaseDBMemory();
    return texts;
}

}  // namespace

// `AzBench split`, `AzBench memory` or `AzBench prep` runs one side alone (for a profile); no argument runs all.
int main(int argc, char** argv)
{
    // The modules run here as in the worker, with its allocator settings.
    Crunch::KeepFreedMemory();
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "memory") MemorySide();
    if (only == "memory") return 0;
    if (only != "prep") {
        double task = 0, peer = 0, bigTask = 0, bigPeer = 0;
        SplitAZSide(50000, 20000, 5, task, peer);
        SplitAZSide(500000, 200000, 2, bigTask, bigPeer);
        std::printf(
            "SplitAZ task, 50,000 results + 20,000 quantities: %.3f s; archive round trip %.3f s; ratio %.2f (goal <= "
            "5)\n",
            task, peer, task / peer);
        std::printf(
            "SplitAZ task, ten times the rows: %.3f s; round trip %.3f s; %.2f times the smaller block (goal <= 12)\n",
            bigTask, bigPeer, bigTask / task);
        TestKit::PrintGoalRow("SplitAZ task beside the archive round trip (best)", task, peer, "s", "<= 5x",
                              task <= 5 * peer);
        TestKit::PrintGoalRow("SplitAZ task on ten times the rows beside the smaller block (linear: 10x)", bigTask,
                              task, "s", "<= 12x", bigTask <= 12 * task);
    }
    if (only == "split") return 0;

    AZPackage package({}, 100);
    if (!package.ok) {
        std::printf("PrepAZ: no fixture package\n");
        return 1;
    }
    CString modelFile = package.Tree() + L"/Project.qvim";
    int key = 0;
    // A round takes a tenth of a second, where the shared machine's noise is a third of a side's
    // time: fifteen rounds each, the best and the median printed.
    TestKit::BenchRounds prep, read;
    for (int i = 0; i < 15; ++i) {
        prep.seconds.push_back(TestKit::Seconds([&] {
            ModuleTestKit::LogicRun<PrepAZ::CMainLogic, RecordingTool>(package.Tree(), package.WorkPath(),
                                                                       CString::Formatted(L"bench%d", ++key), 1)
                .Run();
        }));
        read.seconds.push_back(TestKit::Seconds([&] { ReadRows(modelFile); }));
    }
    std::printf(
        "PrepAZ run, --scale 100: %.3f s (median %.3f); the result rows through the model database %.3f s "
        "(median %.3f); ratio %.2f, of the medians %.2f (goal <= 3)\n",
        prep.Best(), prep.Median(), read.Best(), read.Median(), prep.Best() / read.Best(),
        prep.Median() / read.Median());
    TestKit::PrintGoalRow("PrepAZ's run beside the result rows through the model database (median)", prep.Median(),
                          read.Median(), "s", "<= 3x", prep.Median() <= 3 * read.Median());
    return 0;
}
