#include "PdfWriter/PdfWriterAPI.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "FloorFolder.h"

namespace pdf_writer {
namespace {

// Made on first use and never destroyed, so a conversion can run from any static operation at
// any time before the process ends.
OutputPdfOptions& Options()
{
    static OutputPdfOptions* options = new OutputPdfOptions;
    return *options;
}

void Keep(std::vector<std::shared_ptr<OutputPdfInf>>& results, const OutputPdfInf& result,
          const PdfWriterAPI::ResultMade& made)
{
    results.push_back(std::make_shared<OutputPdfInf>(result));
    if (made) made(results.back());
}

// At most this many floors are converted at once: a thread's first drawing pays for its own text set-up
// (the text library's font map is the thread's), and more threads handed the drawings over all at once,
// their uploads' name calls then taking turns after the last.
constexpr size_t kMostFloorsAtOnce = 2;
std::atomic<bool> g_oneAtATime{false};
std::atomic<bool> g_behind{false};
constexpr int kBehindNice = 10;

size_t FloorsAtOnce(size_t floors) { return std::min(floors, g_oneAtATime ? size_t(1) : kMostFloorsAtOnce); }

// One floor of a batch: its drawing, and the previous record of an incremental one (null for a full
// conversion). A floor whose previous record was not converted gives no result.
struct Floor {
    std::string path;
    OutputPdfInf* previous = nullptr;
};

// The floors converted side by side, each on a thread of the batch's (every floor is its own scene, metafile
// and PDF), and their results kept and handed to the caller in the floors' order, each as soon as it and
// the floors before it are done. After an exception of a floor's conversion no further floor starts; it
// comes out at its turn, once the floors under way have ended. So does one of the caller's `made`, at once.
void ConvertFloors(const std::vector<Floor>& floors, const std::string& outFolder,
                   std::vector<std::shared_ptr<OutputPdfInf>>& results, const PdfWriterAPI::ResultMade& made)
{
    struct Done {
        bool kept = false;
        OutputPdfInf result;
    };
    std::vector<std::promise<Done>> promises(floors.size());
    std::vector<std::future<Done>> done;
    for (auto& p : promises) done.push_back(p.get_future());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // Behind other work: this thread's own priority (and that of the threads it makes, the text library's).
        if (g_behind && ::getpriority(PRIO_PROCESS, id_t(::gettid())) < kBehindNice)
            ::setpriority(PRIO_PROCESS, id_t(::gettid()), kBehindNice);
        for (size_t i; (i = next.fetch_add(1)) < floors.size();) {
            try {
                Done d;
                if (floors[i].previous)
                    d.kept = Options().IncrementFlrHsfTo2dPdf(*floors[i].previous, floors[i].path, outFolder, d.result);
                else d.kept = (Options().TransformFlrHsfTo2dPdf(floors[i].path, outFolder, d.result), true);
                promises[i].set_value(std::move(d));
            } catch (...) {
                next = floors.size();  // no later floor starts
                promises[i].set_exception(std::current_exception());
            }
        }
    };
    std::vector<std::thread> threads;
    struct Join {
        std::vector<std::thread>& threads;
        ~Join()
        {
            for (auto& t : threads) t.join();
        }
    } join{threads};
    for (size_t t = 0; t < FloorsAtOnce(floors.size()); ++t) threads.emplace_back(work);
    try {
        for (auto& f : done) {
            Done d = f.get();
            if (d.kept) Keep(results, d.result, made);
            // One at a time no longer: the second thread for the floors left.
            while (threads.size() < FloorsAtOnce(floors.size()) && next < floors.size()) threads.emplace_back(work);
        }
    } catch (...) {
        next = floors.size();  // the caller's exception too: no later floor starts
        throw;
    }
}

}  // namespace
}  // namespace pdf_writer

using pdf_writer::Keep;
using pdf_writer::Options;

void PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(std::vector<OutputPdfInf>& previous, std::string sourceFolder,
                                                   std::string outFolder,
                                                   std::vector<std::shared_ptr<OutputPdfInf>>& results)
{
    IncrementAllTransformHsfTo2dPdf(previous, std::move(sourceFolder), std::move(outFolder), results, {});
}

void PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(std::vector<OutputPdfInf>& previous, std::string sourceFolder,
                                                   std::string outFolder,
                                                   std::vector<std::shared_ptr<OutputPdfInf>>& results,
                                                   const ResultMade& made)
{
    const std::map<std::string, std::string> floors = pdf_writer::ScanFloorDrawings(sourceFolder);
    std::set<std::string> exported;
    std::vector<pdf_writer::Floor> batch;
    for (OutputPdfInf& before : previous) {
        const std::string& pdf = before.pdfFilename;
        const std::string name = pdf.substr(0, pdf.size() >= 4 ? pdf.size() - 4 : 0) + ".hsf";
        const auto found = floors.find(name);
        if (found == floors.end()) continue;  // the floor is gone
        exported.insert(name);
        batch.push_back({found->second, &before});
    }
    for (const auto& [name, path] : floors)
        if (!exported.count(name)) batch.push_back({path, nullptr});
    pdf_writer::ConvertFloors(batch, outFolder, results, made);
}

bool PdfWriterAPI::IncrementFlrHsfTo2dPdf(OutputPdfInf& previous, std::string hsfPath, std::string outPath,
                                          OutputPdfInf& result)
{
    return Options().IncrementFlrHsfTo2dPdf(previous, hsfPath, outPath, result);
}

int PdfWriterAPI::InitJournal()
{
    Options();
    return 1;
}

void PdfWriterAPI::ConvertOneFloorAtATime(bool one) { pdf_writer::g_oneAtATime = one; }
void PdfWriterAPI::ConvertBehindOtherWork(bool behind) { pdf_writer::g_behind = behind; }

void PdfWriterAPI::TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                          std::vector<std::shared_ptr<OutputPdfInf>>& results)
{
    TransformAllHsfTo2dPdf(std::move(sourceFolder), std::move(outFolder), results, {});
}

void PdfWriterAPI::TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                          std::vector<std::shared_ptr<OutputPdfInf>>& results, const ResultMade& made)
{
    std::vector<pdf_writer::Floor> batch;
    for (const auto& [name, path] : pdf_writer::ScanFloorDrawings(sourceFolder)) batch.push_back({path, nullptr});
    pdf_writer::ConvertFloors(batch, outFolder, results, made);
}

bool PdfWriterAPI::TransformFlrHsfTo2dPdf(std::string hsfPath, std::string outPath, OutputPdfInf& result)
{
    return Options().TransformFlrHsfTo2dPdf(hsfPath, outPath, result);
}
