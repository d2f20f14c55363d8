#include "DimsCommon/ModelFiles.h"
#include "DimsSteps.h"
#include "ProcessFrame.h"

namespace CommonAZ {

using DimsCommon::AbsolutePath;
using DimsCommon::FileExists;

bool CProcessFrame::UploadFile(const CString& path, int kind, CString& message)
{
    const auto report = [this](const CString& line) { Notify(line); };
    return DimsCommon::UploadModelFile(Tools().model, report, m_projectId, m_projectMd5, path, kind, message);
}

// The project's and the construction section's 3D files, their new format and its application
// information ("comp.*" beside the public files, two pictures). False after the error is set.
bool CProcessFrame::Upload3DFiles()
{
    const CString model = AbsolutePath(m_data.ModelFilePath);
    if (!FileExists(model)) {
        Notify(L"工程没有工程三维文件！");
        return true;
    }
    // The bill and norm step's reads go on beside this step; the step takes them at its turn.
    m_libraries.Start(CQDDEProcessTask::Plan(m_data.QDDEDim, m_projectId, m_projectMd5));
    const DimsCommon::ModelFileTools& tools = Tools().model;
    const CString section = AbsolutePath(m_data.RegionFilePath);
    // The conversion reads the two files the first uploads send, the snapshot the converted ones: they
    // run one after the other beside the uploads, and each answers at its place in the step.
    std::optional<DimsCommon::SnapshotBeside> snapshot;
    DimsCommon::ConvertBeside convert(tools.convert, StHoopsCvtIn{model, section, m_projectMd5},
                                      DimsCommon::SnapshotAfter(snapshot, tools.snapshot, m_enterpriseId, m_projectId));
    CString message;
    Notify(L"[正在]上传工程三维文件");
    if (!FileExists(model)) {
        WriteLog(L"此工程没有三维文件");
    } else if (!UploadFile(model, DimsCommon::kOldModel, message)) {
        SetError(kModelError, L"上传工程三维文件失败！");
        return false;
    }
    Notify(L"[结束]上传工程三维文件");
    Notify(L"[正在]上传施工段三维文件");
    if (FileExists(section) && !UploadFile(section, DimsCommon::kSectionModel, message)) {
        SetError(kModelError, L"上传施工段三维文件失败！");
        return false;
    }
    Notify(L"[结束]上传施工段三维文件");

    const auto report = [this](const CString& line) { Notify(line); };
    StHoopsCvtOut out;
    CString error;
    if (!DimsCommon::ConvertModel(report, convert, out, error)) {
        SetError(kModelError, error);
        return false;
    }
    message.Empty();
    if (!UploadFile(out.strNewModelPath, DimsCommon::kNewModel, message) ||
        !UploadFile(out.strGraphicsPath, DimsCommon::kModelGraphics, message)) {
        SetError(kModelError, message);
        return false;
    }

    StHoopsAppOut appOut;
    if (!DimsCommon::MakeApplicationInfo(report, snapshot, appOut, error)) {
        SetError(kModelError, error);
        return false;
    }
    // PrepAZ writes the folder with its closing separator; one is added when it comes without.
    DimsCommon::CopySummaries(appOut, DimsCommon::FolderPath(m_data.UploadDir));

    message.Empty();
    if (!UploadFile(appOut.strSmallPicture, DimsCommon::kSmallPicture, message) ||
        !UploadFile(appOut.strLargePicture, DimsCommon::kLargePicture, message)) {
        SetError(kModelError, message);
        return false;
    }
    return true;
}

}  // namespace CommonAZ
