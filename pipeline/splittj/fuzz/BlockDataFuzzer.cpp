// Feeds arbitrary bytes, mutated from block files, to the block reader, the sort and re-save of the
// check code, and the whole task. Every input must end as a result (a failed load is one); a crash,
// a leak or undefined behaviour is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdio>

#include "../tests/FakePublicFile.h"
#include "BlockData.h"
#include "TJBlockTask.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"

// The task logs every block: keep its lines off the console and out of the log file, or the run
// measures the log. (libFuzzer reports on the standard error.)
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const CString config = os::GetProgramFolder() + L"config";
    if (!os::IsDirectory(config)) os::CreateDirectory(config);
    os::WritePrivateProfileString(L"TJSwitch", L"LogData", L"否", config + L"/BlockEAConfig.ini");
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TJ_V7_1::blockdata block;
    if (SplitTJ::LoadBlockData(text, block)) {
        SplitTJ::CTJBlockTask::SortBlockData(block);
        std::string again;
        SplitTJ::SaveBlockData(block, again);
    }
    // Names and types without a server: the steps run on every changed block.
    static SplitTJ::FakePublicFile service;
    static const bool filled = [] {
        for (int code = 0; code < 8; ++code) service.items[code] = {CString::Formatted(L"项目%d", code), code};
        for (int id = 0; id < 8; ++id) service.types[id] = id % 5;
        service.failingItems = {9};
        return true;
    }();
    (void)filled;
    SplitTJ::CTJBlockTask task(SplitTJ::StTJTaskParam{1, L"K", L"1", L"", text, &service});
    task.Run(nullptr);
    return 0;
}
