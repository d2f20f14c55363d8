#include <optional>

#include "DimsCommon/ModelFiles.h"
#include "RevitPubFrame.h"
#include "RevitTools.h"
#include "Utilities/Tools.h"

namespace CommonRevit {

void CRevitPubFrame::StartConversion(std::optional<DimsCommon::ConvertBeside>& convert,
                                     std::optional<DimsCommon::SnapshotBeside>& snapshot)
{
    const CString model = AbsolutePath(m_data.modelFile);
    if (model.IsEmpty() || !KVX_TOOLS::SeekFile(model)) return;
    const DimsCommon::ModelFileTools& tools = Tools().model;
    convert.emplace(tools.convert, StHoopsCvtIn{model, CString(), m_projectMd5},
                    DimsCommon::SnapshotAfter(snapshot, tools.snapshot, m_enterpriseId, m_projectId));
}

// The model's 3D file, its conversion and application information: kinds 2 and 6, "comp.*" into the
// upload folder, the two pictures (kinds 3 and 4). A model without a 3D file goes straight to the
// application information with an empty model. False after the error is set.
bool CRevitPubFrame::Do3DFiles(std::optional<DimsCommon::ConvertBeside>& convert,
                               std::optional<DimsCommon::SnapshotBeside>& snapshot)
{
    if (!UploadModel3DFile(convert)) {
        FailStep(PIPELINE_ERR::kKindData, L"上传工程三维文件失败！");
        return false;
    }
    if (!snapshot) snapshot.emplace(Tools().model.snapshot, StHoopsAppIn{CString(), m_enterpriseId, m_projectId});
    StHoopsAppOut app;
    if (!MakeQvgAppFiles(snapshot, app)) {
        FailStep(kModelError, L"生成Hoops三维应用信息失败！");
        return false;
    }
    if (const CString folder = UploadFolder(); !folder.IsEmpty()) DimsCommon::CopySummaries(app, folder);
    CString error;
    if (!Upload3DFileOfKind(app.strSmallPicture, DimsCommon::kSmallPicture, error) ||
        !Upload3DFileOfKind(app.strLargePicture, DimsCommon::kLargePicture, error)) {
        FailStep(PIPELINE_ERR::kKindData, error);
        return false;
    }
    return true;
}

// The conversion begun once the input was read answers here; the snapshot of the converted model it
// started runs beside the uploads.
bool CRevitPubFrame::UploadModel3DFile(std::optional<DimsCommon::ConvertBeside>& convert)
{
    ReportProgress(L"[开始]上传工程三维文件");
    if (!convert) {
        WriteLog(L"此工程没有三维文件");
        return true;
    }
    const auto report = [this](const CString& line) { ReportProgress(line); };
    StHoopsCvtOut out;
    CString error;
    if (!DimsCommon::ConvertModel(report, *convert, out, error)) {
        ReportProgress(error);
        return false;
    }
    const CString model = AbsolutePath(m_data.modelFile);
    if (!Upload3DFileOfKind(model, DimsCommon::kNewModel, error) ||
        !Upload3DFileOfKind(out.strGraphicsPath, DimsCommon::kModelGraphics, error)) {
        ReportProgress(error);
        return false;
    }
    ReportProgress(L"[结束]上传工程三维文件");
    return true;
}

bool CRevitPubFrame::MakeQvgAppFiles(std::optional<DimsCommon::SnapshotBeside>& snapshot, StHoopsAppOut& out)
{
    const auto report = [this](const CString& line) { ReportProgress(line); };
    CString error;  // the step's own text is the message
    return DimsCommon::MakeApplicationInfo(report, snapshot, out, error);
}

bool CRevitPubFrame::Upload3DFileOfKind(const CString& file, int kind, CString& error)
{
    const auto report = [this](const CString& line) { ReportProgress(line); };
    return DimsCommon::UploadModelFile(Tools().model, report, m_projectId, m_projectMd5, file, kind, error);
}

}  // namespace CommonRevit
