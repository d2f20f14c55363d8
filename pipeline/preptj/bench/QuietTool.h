#pragma once

// PrepTJ's inner tool for programs that run the preprocessing in process without a worker (the
// benchmarks): its log lines go nowhere, or with PREPTJ_BENCH_LINES set to the standard output with
// the seconds since the tool was made, to the microsecond (a step of a run takes tenths of a millisecond).

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "FeedBench.h"
#include "MainLogic.h"
#include "TJPackage.h"
#include "os/TextCodec.h"

class QuietTool : public PrepTJ::IInnerTool {
public:
    PrepTJ::TJWorkInfo* GetWorkInfo() override { return &info; }
    void WriteLog(const CString& line) override
    {
        if (std::getenv("PREPTJ_BENCH_LINES"))
            std::printf("%10.6f %s\n", std::chrono::duration<double>(FeedBench::Clock::now() - start).count(),
                        os::text::ToUtf8(line).c_str());
    }
    void SetError(const CString&, const CString& m) override { message = m; }
    FeedBench::Clock::time_point start = FeedBench::Clock::now();
    PrepTJ::TJWorkInfo info;
    CString message;
};

// PrepTJ's main logic over a fixture package, as project 1 with the given key, set up to `Run`.
struct PrepTJInProcess {
    PrepTJInProcess(const TJPackage& package, const wchar_t* key)
    {
        tool.info.strWorkPath = os::text::FromUtf8(package.Work());
        tool.info.strProjKey = key;
        tool.info.nProjId = 1;
        logic.SetTool(&tool);
        logic.SetProjectPath(package.Tree());
    }
    QuietTool tool;
    PrepTJ::CMainLogic logic;
};
