// A stand-in for PdfBatch in ExportByTool's tests: does what its environment says.
//   SCRIPTED_BATCH_EXIT=fast    ends at once
//   SCRIPTED_BATCH_RESULT=text  written at the start of the mapping (nothing without it)
//   SCRIPTED_BATCH_LOG=path     gets its argument, the digest it read and the mapping's permissions (octal),
//                               a line each, then "signalled" (or "no event": its event was not there)
//   SCRIPTED_BATCH_STAY=path    after its signal, stays until that file is there (at most 5 s) and logs
//                               "released" or "not released"
//   SCRIPTED_BATCH_STARTS=path  gets a line at every start: "argc=N cmdline=M", M the entries of its
//                               /proc "cmdline" (1 for a process that was parked before its line)
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DrawingExport/BatchChannel.h"
#include "os/FileMapping.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    os::process::TakeAheadLine(argc, argv);
    if (const char* starts = std::getenv("SCRIPTED_BATCH_STARTS")) {
        std::string cmdline;
        os::ReadFile(L"/proc/self/cmdline", cmdline);
        std::ofstream(starts, std::ios::app)
            << "argc=" << argc << " cmdline=" << std::count(cmdline.begin(), cmdline.end(), '\0') << "\n";
    }
    const char* exitFast = std::getenv("SCRIPTED_BATCH_EXIT");
    if (exitFast && std::string(exitFast) == "fast") return 0;
    if (argc < 2) return 2;
    // An export takes its time: the caller checks the program is still there after 600 ms (one that
    // signalled before that counts as started too, so a late check changes no result).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string arg = argv[1];
    const std::vector<CString> fields = PDF_EXT::SplitBatchArgument(os::text::FromUtf8(arg));
    if (fields.size() != size_t(PDF_EXT::kFieldCount)) return 3;
    os::FileMapping mapping;
    const CString path = PDF_EXT::MappingPath(fields[PDF_EXT::kFieldMappingName]);
    if (!mapping.OpenExisting(path, os::FileMapping::Access::ReadWrite)) return 4;
    char* view = reinterpret_cast<char*>(mapping.Data());
    const std::string digest(view + 512, strnlen(view + 512, 256));
    std::memset(view + 512, 0, 256);
    struct stat st {};
    ::stat(os::NativePath(path).c_str(), &st);
    if (const char* log = std::getenv("SCRIPTED_BATCH_LOG"))
        std::ofstream(log) << arg << "\n" << digest << "\n" << std::oct << (st.st_mode & 0777) << "\n";
    if (const char* result = std::getenv("SCRIPTED_BATCH_RESULT")) std::memcpy(view, result, std::strlen(result) + 1);
    mapping.Flush(true);
    auto event = os::NamedEvent::Open(fields[PDF_EXT::kFieldEventName]);
    if (event) event->Set();
    if (const char* log = std::getenv("SCRIPTED_BATCH_LOG"))
        std::ofstream(log, std::ios::app) << (event ? "signalled" : "no event") << "\n";
    event.reset();
    if (const char* stay = std::getenv("SCRIPTED_BATCH_STAY")) {
        bool released = false;
        for (int i = 0; i < 500 && !(released = os::PathExists(os::text::FromUtf8(stay))); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (const char* log = std::getenv("SCRIPTED_BATCH_LOG"))
            std::ofstream(log, std::ios::app) << (released ? "released" : "not released") << "\n";
    }
    return 0;
}
