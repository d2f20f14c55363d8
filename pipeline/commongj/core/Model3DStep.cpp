#include <optional>

#include "DimsCommon/ModelFiles.h"
#include "DimsSteps.h"
#include "ProcessFrame.h"

namespace CommonGJ {

using DimsCommon::AbsolutePath;
using DimsCommon::FileExists;

bool CGJProcessFrame::UploadFile(const CString& path, int kind, CString& message)
{
    const auto report = [this](const CString& line) { Notify(line); };
    return DimsCommon::UploadModelFile(Tools().dims.model, report, m_projectId, m_projectMd5, path, kind, message);
}

bool CGJProcessFrame::Convert(DimsCommon::ConvertBeside& run, StHoopsCvtOut& out)
{
    const auto report = [this](const CString& line) { Notify(line); };
    CString message;
    return DimsCommon::ConvertModel(report, run, out, message) || ModelError(message);
}

// The message notified and set as a 3D failure; false.
bool CGJProcessFrame::ModelError(const CString& message)
{
    SetError(kModelError, message);
    return false;
}

// The project's 3D file (kind 0) and its construction segments (1); the annotation model (5) and its
// new format (7); the project model's new format (2, 6); its application information ("comp.*" into
// the public data's folder) and its two pictures (3, 4). Without the project's file nothing is done.
bool CGJProcessFrame::Upload3DFiles()
{
    const CString model = AbsolutePath(m_data.projectModelFile);
    if (!FileExists(model)) {
        Notify(L"工程三维文件不存在！");
        return true;
    }
    // The bill and norm step's reads go on beside this step; the step takes them at its turn.
    m_libraries.Start(CQDDETask::Plan(m_data.qddeDimInfo, m_projectId, m_projectMd5, m_data.projectGuid));
    CString message;
    const CString section = AbsolutePath(m_data.regionModelFile);
    const CString tag = AbsolutePath(m_data.tagModelFile);
    const DimsCommon::ModelFileTools& tools = Tools().dims.model;
    // The conversions read the files the uploads before them send, the snapshot the converted ones: they
    // run beside the uploads, the project model's conversion first and, as soon as it has succeeded, its
    // snapshot (SnapshotTool's work) beside the annotation model's conversion (one conversion at a time),
    // and each answers at its place in the step. Each is declared before the run that starts it (and
    // what that run calls), so it is waited for after it.
    std::optional<DimsCommon::SnapshotBeside> snapshot;
    std::optional<DimsCommon::ConvertBeside> tagConvert;
    const bool hasTag = FileExists(tag);
    const auto convertTag = [&] { tagConvert.emplace(tools.convert, StHoopsCvtIn{tag, CString(), L"tag"}); };
    const auto snapshotAfter = DimsCommon::SnapshotAfter(snapshot, tools.snapshot, m_enterpriseId, m_projectId);
    DimsCommon::ConvertBeside convert(tools.convert, StHoopsCvtIn{model, section, m_projectMd5},
                                      [&](const StHoopsCvtOut& out) {
                                          snapshotAfter(out);
                                          if (hasTag) convertTag();
                                      });
    if (!UploadFile(model, DimsCommon::kOldModel, message)) return ModelError(message);
    if (FileExists(section) && !UploadFile(section, DimsCommon::kSectionModel, message)) return ModelError(message);

    if (hasTag) {
        // The project model's run (and what it started) is over before the annotation model's is looked
        // at; where it failed, the annotation model's conversion runs at its turn.
        convert.Wait();
        if (!tagConvert) convertTag();
        StHoopsCvtOut out;
        if (!Convert(*tagConvert, out)) return false;
        if (!UploadFile(tag, DimsCommon::kTagModel, message) ||
            !UploadFile(out.strGraphicsPath, DimsCommon::kTagGraphics, message))
            return ModelError(message);
    }

    StHoopsCvtOut converted;
    if (!Convert(convert, converted)) return false;
    if (!UploadFile(converted.strNewModelPath, DimsCommon::kNewModel, message) ||
        !UploadFile(converted.strGraphicsPath, DimsCommon::kModelGraphics, message))
        return ModelError(message);

    const auto report = [this](const CString& line) { Notify(line); };
    StHoopsAppOut app;
    if (!DimsCommon::MakeApplicationInfo(report, snapshot, app, message)) return ModelError(message);
    DimsCommon::CopySummaries(app, DimsCommon::FolderPath(m_data.uploadDir));
    if (!UploadFile(app.strSmallPicture, DimsCommon::kSmallPicture, message) ||
        !UploadFile(app.strLargePicture, DimsCommon::kLargePicture, message))
        return ModelError(message);
    return true;
}

}  // namespace CommonGJ
