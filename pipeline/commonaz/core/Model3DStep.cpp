#include "DimsCommon/ModelFiles.h"
#include "ProcessFrame.h"
#include "Utilities/Tools.h"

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
    const CString section = AbsolutePath(m_data.RegionFilePath);
    if (FileExists(section) && !UploadFile(section, DimsCommon::kSectionModel, message)) {
        SetError(kModelError, L"上传施工段三维文件失败！");
        return false;
    }
    Notify(L"[结束]上传施工段三维文件");

    const DimsCommon::ModelFileTools& tools = Tools().model;
    const auto report = [this](const CString& line) { Notify(line); };
    CString graphics;
    if (!model.IsEmpty()) {
        const StHoopsCvtIn in{model, section, m_projectMd5};
        StHoopsCvtOut out;
        if (!DimsCommon::ConvertModel(tools, report, in, out, message)) {
            SetError(kModelError, message);
            return false;
        }
        message.Empty();
        if (!UploadFile(out.strNewModelPath, DimsCommon::kNewModel, message) ||
            !UploadFile(out.strGraphicsPath, DimsCommon::kModelGraphics, message)) {
            SetError(kModelError, message);
            return false;
        }
        graphics = out.strGraphicsPath;
    }

    const StHoopsAppIn appIn{graphics, m_serverInfo, m_projectId};
    StHoopsAppOut appOut;
    if (!DimsCommon::MakeApplicationInfo(tools, report, appIn, appOut, message)) {
        SetError(kModelError, message);
        return false;
    }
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
