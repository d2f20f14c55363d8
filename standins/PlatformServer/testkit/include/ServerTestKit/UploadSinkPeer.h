#pragma once

// The plain peer of the upload benchmarks: `curl -T` of a file into a fresh UploadSink (of the
// program folder), which writes the body and fsyncs it. Header only: the benchmarks that use it
// link KvxTestKit.

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestKit/ProgramRun.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace ServerTestKit {

constexpr const char* kCurl = "/usr/bin/curl";

inline bool HaveCurl() { return ::access(kCurl, X_OK) == 0; }

// A fresh UploadSink that keeps its log and output in `folder` (ending with '/'), given its
// arguments after the output file; its port in `port` (empty when it did not start).
inline std::unique_ptr<TestKit::StartedProgram> StartUploadSink(const std::string& folder,
                                                                const std::vector<std::string>& args, std::string& port)
{
    const std::string sink = os::text::ToUtf8(os::GetProgramFolder()) + "UploadSink";
    std::vector<std::string> all{folder + "sink.out"};
    all.insert(all.end(), args.begin(), args.end());
    auto program = TestKit::StartProgram(sink, all, {}, folder + "sink.log");
    port.clear();
    if (!program) return program;
    for (int i = 0; i < 500 && port.empty(); ++i) {
        port = TestKit::ParseNameValues(program->Output())["port"];
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return program;
}

// Seconds of one `curl -T` of `file` into a sink that keeps its log and output in `folder`
// (ending with '/'); negative on failure.
inline double CurlToUploadSink(const std::string& folder, const std::string& file)
{
    using Clock = std::chrono::steady_clock;
    std::string port;
    auto program = StartUploadSink(folder, {"1"}, port);
    if (port.empty()) return -1;
    const auto start = Clock::now();
    const auto run =
        TestKit::RunProgram(kCurl, {"-s", "-f", "-o", "/dev/null", "-T", file, "http://127.0.0.1:" + port + "/f"}, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run.Succeeded() && program->WaitForEnd(10000) && program->ExitCode() == 0 ? seconds : -1;
}

}  // namespace ServerTestKit
