#pragma once

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Archiver/FaceZip.h"
#include "Conductor/SchedulerFrame.h"
#include "config/SchedulerPath.h"
#include "os/CString.h"
#include "worker/CrunchMng.h"

// The scheduler's project queue: one record per project the monitor opened, kept until the library
// is unloaded, and the list that finds them and moves their states.
namespace conductor {

class ResultPackAhead;

enum ProjState : int { PROJ_QUEUED = 1, PROJ_PROCESSING = 2, PROJ_PROCESSED = 3, PROJ_FAILED = 4, PROJ_PAUSED = 6 };
enum ProjStage : int { PRE_NOT_STARTED = 1, PRE_HANDED_OUT = 2, PRE_FINISHED = 3, PRE_STOPPED = 6 };
// The state changes a project may be asked for.
enum class ProjRequest { StartProcessing, Processed, Failed, Paused };

class CProjFile {
public:
    CProjFile(int agentId, const CString& key) : nAgentId(agentId), strProjKey(key) {}

    const int nAgentId;
    const CString strProjKey;
    int nDiscipline = 0;

    std::atomic<int> nTotal{0};        // items in the block folder (its name's number)
    std::atomic<int> nResults{0};      // item results received and saved
    std::atomic<int> nDispatched{-1};  // next item to hand out; -1 until the items are loaded

    // Under m_cs.
    int nState = PROJ_QUEUED;
    int nStage = PRE_NOT_STARTED;
    CString strUnpackDir;     // "<work folder>/project", empty when the unpack failed
    BlockFolder blockFolder;  // under m_blockLock
    bool bOwn = true;
    bool bPreRequested = false;
    bool bMergeStarted = false;
    bool bUploadStarted = false;
    bool bMergeFlag = false;
    bool bStopRequested = false;
    bool bUploaded = false;       // the monitor said the project file reached the server
    bool bSubmitPending = false;  // a notification waits for the scheduling thread

    mutable std::recursive_mutex m_cs;
    mutable std::recursive_mutex m_blockLock;

    std::string strOwnerAddr;  // empty for own projects
    int nExtValue = 0;
    std::array<CString, 4> server;
    // The result package packed by the merge once its folder is complete, beside the merge's end, from the
    // folder's files deflated during the serial uploads and into the package's file made then (README); under
    // m_cs, taken by the submission, which packs itself where there is none.
    std::shared_ptr<ResultPackAhead> resultPack;
    // The server's answer, asked at the merge's start, whether it holds the project file (true: it does); under
    // m_cs, taken by the submission, which asks again where it is not true (README).
    std::shared_future<bool> projFileStoredAhead;
    CString strExtValue1;  // texts 1 and 2 of the preprocessing result
    CString strExtValue2;
    CString strExtValue3;  // text 3 of the common processing result

    // The work folder (with "/"), whether or not it exists yet.
    CString WorkDir() const;
    CString PubFilesDir() const { return WorkDir() + L"pubfiles"; }
    // What the worker dispatches read.
    ProjectWork Work() const;
    int State() const;
    int Stage() const;
};

// The projects in the order they were opened; records are never removed, so pointers stay valid
// while the list lives and every walk works on its own copy of the order.
class CProjFileList {
public:
    CProjFile* Find(int agentId, const CString& key) const;
    void Append(std::unique_ptr<CProjFile> project);
    std::vector<CProjFile*> Projects() const;
    bool Empty() const;
    // A project in state 1 or 2.
    bool AnyActive() const;

    // Moves the project's state as the table allows; a successful processed, failed or paused
    // change is told to the observer with code 1, 2 or 3 and `text`.
    bool Request(CProjFile& project, ProjRequest request, const CString& text = CString());

    void SetObserver(IProcessInfoOb* observer);
    IProcessInfoOb* Observer() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<CProjFile>> m_projects;
    std::atomic<IProcessInfoOb*> m_observer{nullptr};
};

}  // namespace conductor
