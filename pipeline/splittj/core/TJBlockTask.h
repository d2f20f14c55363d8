#pragma once

#include <atomic>
#include <string>

#include <memory>

#include "PrepTJ/TJ_V7_1.h"
#include "os/CString.h"

class IKVXPublicFile;

namespace SplitTJ {

class CTJBlockFrame;
class CTJAppDataOper;

// What a start hands to a new task, copied from the frame.
struct StTJTaskParam {
    int projectId = 0;
    CString projectKey;
    CString blockKey;
    CString serverInfo;
    std::string blockData;
    // The public-file service of the process unless a test gives its own.
    IKVXPublicFile* publicFile = nullptr;
};

// What the task hands back: 1 success, 2 failure, 3 stopped; the output only on success.
struct StTJBlockResult {
    int code = 0;
    int projectId = 0;
    CString projectKey;
    CString blockKey;
    std::string output;
    CString message;
};

// One block on the frame's work thread: the check code, then, for a changed block, the steps of its
// kind that fill the output's tables.
class CTJBlockTask {
public:
    explicit CTJBlockTask(StTJTaskParam param);
    ~CTJBlockTask();
    CTJBlockTask(const CTJBlockTask&) = delete;
    CTJBlockTask& operator=(const CTJBlockTask&) = delete;

    // The whole run; exactly one result reaches `frame`.
    bool Run(CTJBlockFrame* frame);
    // Honoured at the next checkpoint. A new task starts without one, so a stop right after the
    // start is kept.
    void RequestStop() { m_stop = true; }
    // The stop request as the run's thread binds it (its calls' network waits give up at it).
    const std::atomic<bool>& StopFlag() const { return m_stop; }

    const CString& CheckCode() const { return m_checkCode; }

    // Orders every record list so that the check code does not depend on the order of the file.
    static void SortBlockData(TJ_V7_1::blockdata& block);

private:
    bool MakeCheckCode();
    bool ProcessSteps(CString& message);
    bool CheckStop();
    void ReportResult(bool success, const CString& message);
    void Notify(StTJBlockResult result);
    void BlockLog(const CString& text);

    CTJBlockFrame* m_frame = nullptr;
    std::atomic<bool> m_stop{false};
    CString m_checkCode;
    TJ_V7_1::blockdata m_block;
    std::shared_ptr<CTJAppDataOper> m_output;
    StTJTaskParam m_param;
};

}  // namespace SplitTJ
