#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "BlockOutput/BlockOutput.h"
#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "EtlKit/HoopsQvg.h"
#include "PrepRevit/REVIT_PUB.h"

namespace CommonRevit {

// The common-processing module object of a model exported from Revit: one run on a thread of its own
// (the public data in, the attribute files, the axis crossings, the 3D files, the schedule report, the
// output), ended by one report. The worker owns it. The steps read the run from it and report through
// ReportProgress and FailStep.
class CRevitPubFrame : public IKVXBaseModule, public IKVXCommonModule {
public:
    CRevitPubFrame() = default;
    ~CRevitPubFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override { m_projectId = id; }
    void SetProjectMd5(const CString& key) override { m_projectMd5 = key; }
    int GetDiscipline() override { return DISCIPLINE_REVIT; }
    int GetModuleKind() override { return STAGE_COMMON; }
    int GetStatus() override;

    void SetInputData(const std::string& data) override { m_input = data; }
    void SetBlockKey(const CString& key) override { m_blockKey = key; }
    // The dispatch's four server texts; the first (the enterprise code) is kept.
    void SetServerInfo(const CString* info) override { m_enterpriseId = info ? info[0] : CString(); }

    // To the observer (when set), then the module log.
    void ReportProgress(const CString& text);
    // The result's error kind and message, and the message reported.
    void FailStep(const CString& kind, const CString& text);

    const REVIT_PUB::PublicData& Data() const { return m_data; }
    BlockOutput& Output() { return m_output; }
    int ProjectId() const { return m_projectId; }
    CString ProjectIdText() const { return CString::Formatted(L"%d", m_projectId); }
    const CString& ProjectMd5() const { return m_projectMd5; }
    const CString& EnterpriseId() const { return m_enterpriseId; }
    // The upload folder made absolute, ending with "/"; empty when the public data names none.
    CString UploadFolder() const;

    // The run's steps; each reports its lines and, on false, has set the error.
    bool ReadInput();
    bool WriteOutput(std::string& text);
    bool Do3DFiles();

private:
    void Run();
    bool RunSequence();
    bool UploadModel3DFile(CString& converted);
    bool UpgradeNew3DFile(const StHoopsCvtIn& in, StHoopsCvtOut& out, CString& error);
    bool MakeQvgAppFiles(const CString& converted, StHoopsAppOut& out);
    bool Upload3DFileOfKind(const CString& file, int kind, CString& error);
    void Report(KVX_PROCESS_RESULT result);
    CString Address() const;

    IKVXSchedulerOb* m_ob = nullptr;
    tagProcessRet m_ret;
    CString m_blockKey;
    CString m_projectMd5;
    CString m_enterpriseId;
    std::string m_input;
    int m_projectId = 0;
    std::atomic<bool> m_running{false};
    REVIT_PUB::PublicData m_data;
    BlockOutput m_output;
    std::mutex m_lock;  // Start against the destructor
    ModuleThread m_thread;
};

// A path of the public data made absolute against the program folder; empty stays empty.
CString AbsolutePath(const CString& relative);

}  // namespace CommonRevit
