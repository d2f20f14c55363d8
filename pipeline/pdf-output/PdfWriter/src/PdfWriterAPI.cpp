#include "PdfWriter/PdfWriterAPI.h"

#include <set>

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
    for (OutputPdfInf& before : previous) {
        const std::string& pdf = before.pdfFilename;
        const std::string name = pdf.substr(0, pdf.size() >= 4 ? pdf.size() - 4 : 0) + ".hsf";
        const auto found = floors.find(name);
        if (found == floors.end()) continue;  // the floor is gone
        exported.insert(name);
        OutputPdfInf result;
        if (Options().IncrementFlrHsfTo2dPdf(before, found->second, outFolder, result)) Keep(results, result, made);
    }
    for (const auto& [name, path] : floors) {
        if (exported.count(name)) continue;
        OutputPdfInf result;
        Options().TransformFlrHsfTo2dPdf(path, outFolder, result);
        Keep(results, result, made);
    }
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

void PdfWriterAPI::TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                          std::vector<std::shared_ptr<OutputPdfInf>>& results)
{
    TransformAllHsfTo2dPdf(std::move(sourceFolder), std::move(outFolder), results, {});
}

void PdfWriterAPI::TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                          std::vector<std::shared_ptr<OutputPdfInf>>& results, const ResultMade& made)
{
    for (const auto& [name, path] : pdf_writer::ScanFloorDrawings(sourceFolder)) {
        OutputPdfInf result;
        Options().TransformFlrHsfTo2dPdf(path, outFolder, result);
        Keep(results, result, made);
    }
}

bool PdfWriterAPI::TransformFlrHsfTo2dPdf(std::string hsfPath, std::string outPath, OutputPdfInf& result)
{
    return Options().TransformFlrHsfTo2dPdf(hsfPath, outPath, result);
}
