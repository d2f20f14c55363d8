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
    CString converted;
    if (!UploadModel3DFile(converted)) {
        FailStep(PIPELINE_ERR::kKindData, L"上传工程三维文件失败！");
        return false;
    }
    StHoopsAppOut app;
    if (!MakeQvgAppFiles(converted, app)) {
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

bool CRevitPubFrame::UploadModel3DFile(CString& converted)
{
    ReportProgress(L"[开始]上传工程三维文件");
    converted.Empty();
    const CString model = AbsolutePath(m_data.modelFile);
    if (model.IsEmpty() || !KVX_TOOLS::SeekFile(model)) {
        WriteLog(L"此工程没有三维文件");
        return true;
    }
    const StHoopsCvtIn in{model, CString(), m_projectMd5};
    StHoopsCvtOut out;
    CString error;
    if (UpgradeNew3DFile(in, out, error) && Upload3DFileOfKind(model, DimsCommon::kNewModel, error) &&
        Upload3DFileOfKind(out.strGraphicsPath, DimsCommon::kModelGraphics, error)) {
        converted = out.strGraphicsPath;
        ReportProgress(L"[结束]上传工程三维文件");
        return true;
    }
    ReportProgress(error);
    return false;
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

bool CRevitPubFrame::MakeQvgAppFiles(const CString& converted, StHoopsAppOut& out)
{
    ReportProgress(L"[开始]生成Hoops三维应用信息");
    const StHoopsAppIn in{converted, m_enterpriseId, m_projectId};
    CString ignored;  // the runner's own text is not the message
    const auto& snapshot = Tools().model.snapshot;
    if (!snapshot || !snapshot(in, out, false, true, ignored)) return false;
    ReportProgress(L"[结束]生成Hoops三维应用信息");
    return true;
}

bool CRevitPubFrame::Upload3DFileOfKind(const CString& file, int kind, CString& error)
{
    const auto report = [this](const CString& line) { ReportProgress(line); };
    return DimsCommon::UploadModelFile(Tools().model, report, m_projectId, m_projectMd5, file, kind, error);
}

}  // namespace CommonRevit
