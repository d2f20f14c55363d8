#pragma once

// The common part of the stand-in processing modules: a run on its own thread that does what the
// test's script says for its item (StandInScript.h) and reports once. A module adds its stage's
// setters and fills the result in Complete.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>

#include "Crunch/ProcessModule.h"
#include "StandInScript.h"
#include "os/Files.h"

namespace StandIn {

// Objects made by this library in this process: tests read it from the results.
inline std::atomic<int> gMade{0};

// The work of a scripted "burn": spends `ms` of this thread's CPU time (not wall time, so a busy
// machine stretches it rather than shortening the work), or less when `stop` is set. The scheduler's
// benchmark runs the same function on a plain thread pool beside the workers.
inline void BurnCpu(int ms, const std::atomic<bool>& stop)
{
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    const double until = cpuMs() + ms;
    volatile unsigned sink = 1;
    while (!stop && cpuMs() < until)
        for (unsigned i = 0; i < 100000; ++i) sink = sink * 1664525u + 1013904223u;
}

class StandInBase : public IKVXBaseModule {
public:
    ~StandInBase() override { Join(); }
    void SetSchedulerOb(IKVXSchedulerOb* pOb) override { m_ob = pOb; }
    bool Start() override
    {
        if (m_status != S_IDLE || m_thread.joinable()) return false;
        m_status = S_RUN;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    bool Pause() override
    {
        m_pause = true;
        return true;
    }
    void SetProjectId(int nProjId) override { m_projId = nProjId; }
    void SetProjectMd5(const CString& strProjKey) override { m_projKey = strProjKey; }
    int GetDiscipline() override { return m_discipline; }
    int GetModuleKind() override { return m_stage; }
    int GetStatus() override { return m_status; }

protected:
    // Stops a run and waits for it. The most derived class calls it in its destructor: the run
    // calls Complete, which must not outlive the class that defines it.
    void Join()
    {
        m_pause = true;
        if (m_thread.joinable()) m_thread.join();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_endFile.IsEmpty() && !os::PathExists(m_endFile) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Called at the end of every run that did not crash, with the result as the script left it
    // (success unless it failed or was paused).
    virtual void Complete(tagProcessRet& ret) = 0;

    int m_stage = STAGE_NONE;
    int m_discipline = DISCIPLINE_TJ;
    CString m_blockKey;
    int m_projId = 0;
    CString m_projKey;
    std::atomic<bool> m_pause{false};

private:
    void Run()
    {
        // A preprocessing is named by its project key, a block or common run by its block key.
        const CString item = m_stage == STAGE_PREPROCESS ? m_projKey : m_blockKey;
        const ItemScript script = ScriptFor(item);
        if (!script.pidFile.IsEmpty()) os::WriteFile(script.pidFile, std::to_string(getpid()));
        m_endFile = script.endFile;
        m_ob->OnProcStatus(m_projId, m_projKey, L"开始:" + item);
        tagProcessRet ret;
        ret.nRet = PROCESS_R_SUCCESS;
        ret.eStage = static_cast<KVX_PROC_STAGE>(m_stage);
        ret.nProjId = m_projId;
        ret.strProjKey = m_projKey;
        ret.strBlockKey = m_blockKey;
        ret.strResult = "made=" + std::to_string(gMade.load());
        if (script.action == L"crash") {
            std::raise(SIGSEGV);
        } else if (script.action == L"fail") {
            ret.nRet = PROCESS_R_FAILED;
            ret.strErrorCode = script.code;
            ret.strErrorTitle = script.title;
            ret.strErrorText = script.text;
        } else if (script.action == L"run") {
            while (!m_pause) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ret.nRet = PROCESS_R_PAUSED;
        } else if (script.action == L"sleep") {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.sleepMs);
            while (!m_pause && std::chrono::steady_clock::now() < until &&
                   (script.untilFile.IsEmpty() || !os::PathExists(script.untilFile)))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (script.action == L"burn") {
            BurnCpu(script.burnMs, m_pause);
        }
        Complete(ret);
        // Idle before the notice: the worker hands the next block to this module as soon as the
        // scheduler has the result, and refuses it while the module still answers that it runs.
        m_status = S_IDLE;
        m_ob->SetProcessRet(ret);
    }

    IKVXSchedulerOb* m_ob = nullptr;
    CString m_endFile;  // set by the run, read by Join after the run's thread has ended
    std::thread m_thread;
    std::atomic<int> m_status{S_IDLE};
};

}  // namespace StandIn
