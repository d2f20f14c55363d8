#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/Export.h"

// The record of one floor drawing. Narrow texts are GBK (the paths too, as every narrow path of
// the pipeline).
struct KVX_API OutputPdfInf {
    std::string discipline;   // the drawing's label ("建筑", "安装多专业", or the scene's `type`)
    std::string pdfFilename;  // "<floor drawing's base name>.pdf", no folder
    std::string pdfChecksum;  // MD5 of the floor's metafile, 32 lower-case hexadecimal digits
    bool handled = false;     // converted, or found unchanged
    bool changed = true;      // differs from the previous export; its PDF was (to be) written
    double pdfWidth = 0.0;    // points, 612 once a PDF is written
    double pdfHeight = 0.0;   // points, 792 once a PDF is written
};

// The option record: no settings. One process-wide instance runs every conversion.
class KVX_API OutputPdfOptions {
public:
    OutputPdfOptions() {}
    OutputPdfOptions(const OutputPdfOptions&) {}
    OutputPdfOptions& operator=(const OutputPdfOptions&) { return *this; }
    ~OutputPdfOptions() {}

    // One floor whatever the previous export held; true when its PDF was written.
    bool TransformFlrHsfTo2dPdf(std::string hsfPath, std::string outPath, OutputPdfInf& result);
    // One floor exported before: only the previous record's checksum is read.
    bool IncrementFlrHsfTo2dPdf(OutputPdfInf& previous, std::string hsfPath, std::string outPath, OutputPdfInf& result);
};

// The library's interface; every operation is static. Calls must not overlap in one process.
class KVX_API PdfWriterAPI {
public:
    PdfWriterAPI() {}
    explicit PdfWriterAPI(OutputPdfOptions& options) : options_(options) {}
    PdfWriterAPI(const PdfWriterAPI& other) : options_(other.options_) {}
    PdfWriterAPI& operator=(const PdfWriterAPI& other)
    {
        options_ = other.options_;
        return *this;
    }
    ~PdfWriterAPI() {}

    // A result of a batch once its floor and the floors before it are done, in the floors' order (on the thread
    // that called the batch; the floors are converted side by side on the batch's own).
    using ResultMade = std::function<void(const std::shared_ptr<OutputPdfInf>&)>;

    // Floors that changed since `previous` (in its order), then floors never exported (by name).
    static void IncrementAllTransformHsfTo2dPdf(std::vector<OutputPdfInf>& previous, std::string sourceFolder,
                                                std::string outFolder,
                                                std::vector<std::shared_ptr<OutputPdfInf>>& results);
    static void IncrementAllTransformHsfTo2dPdf(std::vector<OutputPdfInf>& previous, std::string sourceFolder,
                                                std::string outFolder,
                                                std::vector<std::shared_ptr<OutputPdfInf>>& results,
                                                const ResultMade& made);
    static bool IncrementFlrHsfTo2dPdf(OutputPdfInf& previous, std::string hsfPath, std::string outPath,
                                       OutputPdfInf& result);
    static int InitJournal();  // 1; the library keeps no log
    // A batch converts its floors one at a time while this is set (two at once otherwise), for a batch that must
    // leave the machine's cores to other work; a batch under way takes a change at its next result.
    static void ConvertOneFloorAtATime(bool one);
    // A batch's converting threads run behind the machine's other work (nice 10) while this is set, for a batch made
    // ahead of its turn beside work that is on its caller's path; a thread keeps that priority to its end.
    static void ConvertBehindOtherWork(bool behind);
    // Every floor of the folder by name, a result each.
    static void TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                       std::vector<std::shared_ptr<OutputPdfInf>>& results);
    static void TransformAllHsfTo2dPdf(std::string sourceFolder, std::string outFolder,
                                       std::vector<std::shared_ptr<OutputPdfInf>>& results, const ResultMade& made);
    static bool TransformFlrHsfTo2dPdf(std::string hsfPath, std::string outPath, OutputPdfInf& result);

private:
    OutputPdfOptions options_;
};
