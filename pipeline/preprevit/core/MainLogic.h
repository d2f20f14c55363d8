#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "PrepCommon/DefinitionsAhead.h"
#include "PrepCommon/ModelManager.h"
#include "RevitData.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
class IQVIMFloorSource;
}  // namespace QVIMEXPIMP::Interface

namespace PrepRevit {

// Packs the folder into "<folder>.rar" beside it (a zip, whatever its name); the archive's path, or
// empty when the folder is missing or cannot be packed. Separators at the end of the text are
// dropped; an absolute path keeps its leading one.
CString PackFolder(const CString& folder);

// The work of one run: the model database, its floor keys, the axis crossings, the template and floor
// attributes, the upload folder, the 3D file, the schedule reports and the public data. The run has
// no pause point: a pause takes effect before it begins.
class CMainLogic : public CInnerToolHolder {
public:
    CMainLogic();
    ~CMainLogic() override;

    RunResult Run();
    void ReleaseData();
    void SetProjectPath(const CString& path) { m_projectPath = path; }
    void SetPaused(bool paused) { m_paused = paused; }
    // When kept, a run's end leaves its model bound for TakeModel (by default it closes it).
    void KeepModelAfterRun(bool keep) { m_modelEnd.Keep(keep); }
    PrepCommon::ModelToClose TakeModel() { return m_modelEnd.Take(); }
    // A program of the common stage that the run starts ahead (parks) once the model's floors, axes and
    // attributes are read: called on a thread of its own beside the copies and the public data's file, and
    // waited for at the run's end. None unless set. The thread is the logic's, made with it (while the
    // frame's fetch waits for the server it gets to its wait): a thread made at the park waits for the
    // run's processor while the run goes on, so the park came only once the run waited for it at its end.
    void SetStartAhead(void (*start)()) { m_startAhead = start; }

private:
    bool Fail(const CString& message);
    CString ProjectFile(const CString& name) const;
    bool OpenModelDatabase();
    void Release();
    bool RunSteps();
    bool ProcessAxisPoints();
    bool ReadAttributes();
    void SetUploadFolder();
    bool Copy3DFile();
    bool CopyScheduleReport();
    bool Serialize();
    void StartAhead();
    void JoinStartAhead();
    void Park();

    CString m_projectPath;
    std::atomic<bool> m_paused{false};
    std::unique_ptr<CRevitData> m_data;
    QVIMEXPIMP::Interface::CQVIMDBManager* m_manager = nullptr;
    QVIMEXPIMP::Interface::IQVIMProjectObject* m_project = nullptr;
    PrepCommon::RunModelEnd m_modelEnd;
    std::vector<CString> m_floorKeys;
    void (*m_startAhead)() = nullptr;
    // The park's thread: asked by a run, it calls m_startAhead; each run waits for its own park.
    std::mutex m_parkMutex;
    std::condition_variable m_parkChanged;
    bool m_parkAsked = false, m_parkEnding = false;  // under m_parkMutex
    std::thread m_ahead;                             // made in the constructor's body, once every member is
    // The model database template and load configuration, read from the construction on for the bind.
    PrepCommon::DefinitionsAhead m_installationAhead{PrepCommon::DefinitionsAhead::kNone,
                                                     PrepCommon::ModelFolders::ModelDb};
};

}  // namespace PrepRevit
