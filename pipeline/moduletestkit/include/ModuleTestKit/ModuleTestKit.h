#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "SvcExtract/ExtractServices.h"
#include "os/Module.h"

// Drives a processing module library through the worker's contract: loads it by its design name,
// registers the project with the extraction service, calls the setters in the worker's order and
// Start, records every progress line and the one result, and waits for it with a time-out.
namespace ModuleTestKit {

// The module's observer. A second result in one run is a failure of the test.
class Recorder : public IKVXSchedulerOb {
public:
    void OnProcStatus(int projId, const CString& projKey, const CString& text) override;
    void SetProcessRet(const tagProcessRet& ret) override;
    void OnReserved3(int) override {}
    void OnReserved4() override {}

    // Waits for the next result; false on time-out.
    bool WaitResult(std::chrono::milliseconds timeout, tagProcessRet& ret);
    std::vector<CString> Lines() const;
    bool Logged(const CString& line) const;
    int Results() const;
    // Called from inside SetProcessRet, on the module's thread, when set.
    std::function<void(const tagProcessRet&)> onResult;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<CString> m_lines;
    std::vector<tagProcessRet> m_results;
    size_t m_taken = 0;
};

struct Dispatch {
    CString projectPath;
    CString workPath;
    int projId = 0;
    CString projKey;
};

// One block for a blocking module, in the worker's order of setters.
struct BlockDispatch {
    std::string blockData;
    CString blockKey;
    CString pubFilesDir;
    CString serverInfo[4];  // in the dispatch's order (server 4, 2, 3, 1)
    int projId = 0;
    CString projKey;
};

// The public data for a common-processing module, in the worker's order of setters.
struct CommonDispatch {
    std::string inputData;  // the text archive of the project's public data
    CString blockKey;
    CString serverInfo[4];  // the first, the one the module keeps, is the enterprise code
    int projId = 0;
    CString projKey;
};

class ModuleRun {
public:
    // Loads `libraryName` ("PrepTJ.dll") and takes its GetBaseModule; Ok() tells.
    explicit ModuleRun(const CString& libraryName);
    ~ModuleRun();
    bool Ok() const { return m_entry != nullptr; }
    std::string Error() const { return m_error; }

    // A new module object (the previous one is kept until the run is deleted).
    IKVXBaseModule* NewModule();
    // Sets the dispatch in the worker's order and starts; false when a step fails.
    bool Start(IKVXBaseModule* module, const Dispatch& dispatch);
    bool Start(IKVXBaseModule* module, const BlockDispatch& dispatch);
    bool Start(IKVXBaseModule* module, const CommonDispatch& dispatch);
    // NewModule, Start and the wait for the result.
    bool Run(const Dispatch& dispatch, tagProcessRet& ret,
             std::chrono::milliseconds timeout = std::chrono::seconds(50));
    bool Run(const BlockDispatch& dispatch, tagProcessRet& ret,
             std::chrono::milliseconds timeout = std::chrono::seconds(50));
    bool Run(const CommonDispatch& dispatch, tagProcessRet& ret,
             std::chrono::milliseconds timeout = std::chrono::seconds(50));

    Recorder recorder;

private:
    os::ModuleHandle m_module = nullptr;
    PFN_GetBaseModule m_entry = nullptr;
    std::vector<IKVXBaseModule*> m_objects;
    std::string m_error;
};

}  // namespace ModuleTestKit
