#include <optional>

#include "DimsCommon/ModelFiles.h"
#include "RevitPubFrame.h"
#include "RevitTools.h"
#include "Utilities/Tools.h"

namespace CommonRevit {

// The model's 3D file, its conversion and application information: kinds 2 and 6, "comp.*" into the
// upload folder, the two pictures (kinds 3 and 4). A model without a 3D file goes straight to the
// application information with an empty model. False after the error is set.
bool CRevitPubFrame::Do3DFiles()
{
    std::optional<DimsCommon::SnapshotBeside> snapshot;
    if (!UploadModel3DFile(snapshot)) {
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

// The snapshot of the converted model starts once the conversion answers and runs beside the uploads.
bool CRevitPubFrame::UploadModel3DFile(std::optional<DimsCommon::SnapshotBeside>& snapshot)
{
    ReportProgress(L"[开始]上传工程三维文件");
    const CString model = AbsolutePath(m_data.modelFile);
    if (model.IsEmpty() || !KVX_TOOLS::SeekFile(model)) {
        WriteLog(L"此工程没有三维文件");
        return true;
    }
    const StHoopsCvtIn in{model, CString(), m_projectMd5};
    StHoopsCvtOut out;
    CString error;
    if (!UpgradeNew3DFile(in, out, error)) {
        ReportProgress(error);
        return false;
    }
    snapshot.emplace(Tools().model.snapshot, StHoopsAppIn{out.strGraphicsPath, m_enterpriseId, m_projectId});
    if (!Upload3DFileOfKind(model, DimsCommon::kNewModel, error) ||
        !Upload3DFileOfKind(out.strGraphicsPath, DimsCommon::kModelGraphics, error)) {
        ReportProgress(error);
        return false;
    }
    ReportProgress(L"[结束]上传工程三维文件");
    return true;
}

bool CRevitPubFrame::UpgradeNew3DFile(const StHoopsCvtIn& in, StHoopsCvtOut& out, CString& error)
{
    ReportProgress(L"[开始]升级新格式三维文件");
    CString runner;
    const auto& convert = Tools().model.convert;
    if (convert && convert(in, out, false, true, runner)) {
        ReportProgress(L"[结束]升级新格式三维文件");
        return true;
    }
    error = L"升级新格式三维文件失败:" + runner;
    return false;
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
