// DrawingExport from a program folder of its own (an installation tree): its switch files, its
// batch program. Prints name=value lines.
//   DrawingExportProbe enabled <agent id>
//   DrawingExportProbe bytool|export <agent id> <key> <work folder> <platform address>
// PROBE_AFTER_EXPORT=path: that file is made once the export has returned.
// PROBE_AGAIN=1: the export is made a second time, its answer as "again".
// PROBE_AHEAD=park: the batch program is started ahead first; =drop: started ahead and dropped, no export;
// =leave: started ahead, then the probe ends without an export. (The project is registered after the start
// ahead, so the program is only parked.)
// PROBE_AHEAD=early: the project registered first, the batch program started ahead with the export's line;
// =early-drop: the same, then dropped, no export; =early-leave: the same, then the probe ends without a drop or
// an export. PROBE_WAIT_FOR=path: after that start, the probe waits
// until that file is there (at most 60 s), and says whether it came (waited=1). PROBE_COUNT_AFTER_DROP=1: 100 ms
// after a drop, the batch programs of this probe's still there (batches=N).
// PROBE_KEEP=1: first of all the batch program is kept parked, as an earlier stage of a worker keeps it
// (KeepBatchProgramAhead).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "CommonKit/Digest.h"
#include "DrawingExport/BatchAhead.h"
#include "DrawingExport/IDrawingExport.h"
#include "SvcExtract/ExtractServices.h"
#include "os/TextCodec.h"

namespace {
// The project of the command line registered with the extraction service.
bool Register(char** argv)
{
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    return SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {std::atoi(argv[2]), os::text::FromUtf8(argv[3]), os::text::FromUtf8(argv[5]), L"admin", password, L"1001"});
}
// The probe's children (of all its threads) named PdfBatch.
int OwnBatchPrograms()
{
    int own = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (long pid = 0; children >> pid;) {
            std::string name;
            std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
            own += name == "PdfBatch";
        }
    }
    return own;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    if (const char* keep = std::getenv("PROBE_KEEP"); keep && std::string(keep) == "1")
        PDF_EXT::KeepBatchProgramAhead();
    const std::string what = argv[1];
    PDF_EXT::IDrawingExport* exporter = GetDrawingExportTool();
    exporter->SetProjectId(std::atoi(argv[2]));
    const char* ahead = std::getenv("PROBE_AHEAD");
    const std::string aheadMode = ahead ? ahead : "";
    const CString aheadKey = argc > 3 ? os::text::FromUtf8(argv[3]) : CString();
    const CString aheadWork = argc > 4 ? os::text::FromUtf8(argv[4]) : CString();
    const bool early = aheadMode == "early" || aheadMode == "early-drop" || aheadMode == "early-leave";
    if (early && (argc < 6 || !Register(argv))) return 2;
    if (!aheadMode.empty()) exporter->StartToolAhead(std::atoi(argv[2]), aheadKey, aheadWork);
    // The start ahead runs on a thread of the export object: a later call of the object waits for it, so the
    // project registered below comes after it and the program is only parked.
    if (!aheadMode.empty() && !early) exporter->IsExportEnabled();
    if (const char* wait = std::getenv("PROBE_WAIT_FOR")) {
        for (int i = 0; i < 6000 && !std::filesystem::exists(std::filesystem::u8path(wait)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::cout << "waited=" << (std::filesystem::exists(std::filesystem::u8path(wait)) ? 1 : 0) << "\n";
    }
    if (aheadMode == "drop" || aheadMode == "early-drop") {
        exporter->DropToolAhead();
        if (std::getenv("PROBE_COUNT_AFTER_DROP")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::cout << "batches=" << OwnBatchPrograms() << "\n";
        }
    }
    if (aheadMode == "drop" || aheadMode == "leave" || aheadMode == "early-drop" || aheadMode == "early-leave") {
        std::cout << "export=none\n";
        return 0;
    }
    if (what == "enabled") {
        std::cout << "enabled=" << (exporter->IsExportEnabled() ? 1 : 0) << "\n";
        return 0;
    }
    if (argc < 6) return 2;
    const CString key = os::text::FromUtf8(argv[3]);
    std::cout << "registered=" << (early || Register(argv) ? 1 : 0) << "\n";
    exporter->SetProjectMd5(key);
    exporter->SetWorkDir(os::text::FromUtf8(argv[4]));
    const bool ok = what == "bytool" ? exporter->ExportByTool() : exporter->Export();
    std::cout << "result=" << (ok ? 1 : 0) << "\n";
    // PROBE_AGAIN=1: a second export of the same object right after the first (its own answer).
    if (const char* again = std::getenv("PROBE_AGAIN"); again && std::string(again) == "1")
        std::cout << "again=" << ((what == "bytool" ? exporter->ExportByTool() : exporter->Export()) ? 1 : 0) << "\n";
    // Made once the export has returned (the scripted batch program waits for it).
    if (const char* after = std::getenv("PROBE_AFTER_EXPORT")) std::ofstream(after) << "returned\n";
    return 0;
}
