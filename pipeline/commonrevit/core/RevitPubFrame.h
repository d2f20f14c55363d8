#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "DimsCommon/CommonFrame.h"
#include "DimsCommon/ModelFiles.h"
#include "EtlKit/HoopsQvg.h"
#include "PrepRevit/REVIT_PUB.h"

namespace CommonRevit {

// The common-processing module object of a model exported from Revit: one run on a thread of its own
// (the public data in, the attribute files, the axis crossings, the 3D files, the schedule report, the
// output), ended by one report. The worker owns it. The steps read the run from it and report through
// ReportProgress and FailStep.
class CRevitPubFrame : public DimsCommon::CommonFrame {
public:
    CRevitPubFrame();
    ~CRevitPubFrame() override;

    // A run in progress stops before its next step, and its report upload stops waiting within a
    // pause check; the run then ends as paused.
    bool Pause() override;
    bool Paused() const { return m_paused; }

    // To the observer (when set), then the module log.
    void ReportProgress(const CString& text) { Progress(text); }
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
    // The model's conversion, with the snapshot after it, started on a thread of its own once the input
    // is read (empty where the input names no model file that is there); Do3DFiles takes their answers
    // at their places.
    void StartConversion(std::optional<DimsCommon::ConvertBeside>& convert,
                         std::optional<DimsCommon::SnapshotBeside>& snapshot);
    bool Do3DFiles(std::optional<DimsCommon::ConvertBeside>& convert,
                   std::optional<DimsCommon::SnapshotBeside>& snapshot);

private:
    void Run() override;
    void BeforeStart() override { m_paused = false; }
    const std::atomic<bool>& PauseFlag() const override { return m_paused; }
    RunResult RunSequence();
    bool UploadModel3DFile(std::optional<DimsCommon::ConvertBeside>& convert);
    bool MakeQvgAppFiles(std::optional<DimsCommon::SnapshotBeside>& snapshot, StHoopsAppOut& out);
    bool Upload3DFileOfKind(const CString& file, int kind, CString& error);

    tagProcessRet m_ret;
    REVIT_PUB::PublicData m_data;
    BlockOutput m_output;
    std::atomic<bool> m_paused{false};
};

// A path of the public data made absolute against the program folder; empty stays empty.
CString AbsolutePath(const CString& relative);

}  // namespace CommonRevit
