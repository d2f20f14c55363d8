// DrawingExport from a program folder of its own (an installation tree): its switch files, its
// batch program. Prints name=value lines.
//   DrawingExportProbe enabled <agent id>
//   DrawingExportProbe bytool|export <agent id> <key> <work folder> <platform address>
// PROBE_AFTER_EXPORT=path: that file is made once the export has returned.
// PROBE_AHEAD=park: the batch program is started ahead first; =drop: started ahead and dropped, no export;
// =leave: started ahead, then the probe ends without an export.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "CommonKit/Digest.h"
#include "DrawingExport/IDrawingExport.h"
#include "SvcExtract/ExtractServices.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    const std::string what = argv[1];
    PDF_EXT::IDrawingExport* exporter = GetDrawingExportTool();
    exporter->SetProjectId(std::atoi(argv[2]));
    const char* ahead = std::getenv("PROBE_AHEAD");
    const std::string aheadMode = ahead ? ahead : "";
    if (!aheadMode.empty()) exporter->StartToolAhead(std::atoi(argv[2]));
    if (aheadMode == "drop") exporter->DropToolAhead();
    if (aheadMode == "drop" || aheadMode == "leave") {
        std::cout << "export=none\n";
        return 0;
    }
    if (what == "enabled") {
        std::cout << "enabled=" << (exporter->IsExportEnabled() ? 1 : 0) << "\n";
        return 0;
    }
    if (argc < 6) return 2;
    const CString key = os::text::FromUtf8(argv[3]);
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    const bool registered = SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {std::atoi(argv[2]), key, os::text::FromUtf8(argv[5]), L"admin", password, L"1001"});
    std::cout << "registered=" << (registered ? 1 : 0) << "\n";
    exporter->SetProjectMd5(key);
    exporter->SetWorkDir(os::text::FromUtf8(argv[4]));
    const bool ok = what == "bytool" ? exporter->ExportByTool() : exporter->Export();
    std::cout << "result=" << (ok ? 1 : 0) << "\n";
    // Made once the export has returned (the scripted batch program waits for it).
    if (const char* after = std::getenv("PROBE_AFTER_EXPORT")) std::ofstream(after) << "returned\n";
    return 0;
}
