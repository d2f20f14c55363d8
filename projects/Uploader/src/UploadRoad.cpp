/*
 * Takes one project file from the user's choice to the start of its upload. RunRoad has the file
 * chosen and read into a StULFileInfo, then the extension decides: tozj goes to RunToZjRoad
 * without a dialog, while cost and quantity packages go through an upload dialog in RunDialogRoad.
 * Both ways run CheckSpace before StartUpload, because the check also supplies the UUID the
 * request carries. The steps return early on the first refusal, so a later step may rely on the
 * earlier ones.
 */
#include "UploadRoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CommonKit/FileUtils.h"
#include "ProjInfoReader.h"
#include "UploaderEnv.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace upload {

namespace {

const wchar_t* const kCostFilter =
    L"Tavrel工程文件(*.kvx;*.tozj;*.qvzj)|"
    L"*.kvx;*.tozj;*.qvzj|"
    L"Tavrel算量工程(*.kvx)|*.kvx|"
    L"输出造价文件(*.tozj)|*.tozj|"
    L"Tavrel造价文件(*.qvzj)|*.qvzj||";
const wchar_t* const kQuantityFilter = L"Tavrel算量工程(*.kvx)|*.kvx||";

// "ExportPDF.ini" goes once per process, before the first upload writes it.
void DeleteExportPdfIniOnce()
{
    // A local static is initialised on the first call only, so flags written by earlier uploads of
    // this process survive later runs.
    static const bool done = [] {
        const CString path = ExportPdfIniPath();
        if (os::PathExists(path)) os::DeleteFile(path);
        return true;
    }();
    (void)done;
}

bool ChooseFile(bool offerCost, StULFileInfo& info)
{
    uikit::OpenFileRequest request;
    request.filter = offerCost ? kCostFilter : kQuantityFilter;
    request.defaultExt = L"*.kvx";
    request.keepOpen = [](const CString& path) {
        if (TKVX_TOOLBOX::SeekFile(path)) return false;
        uikit::MessageBox(L"文件不存在，无法上传!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return true;
    };
    const CString path = uikit::ChooseOpenFile(request);
    if (path.IsEmpty()) return false;
    info.FilePath = path;
    info.Title = TitleOf(path);
    info.Extension = ExtensionOf(path);
    info.FileName = info.Title + L"." + info.Extension;
    return true;
}

bool HandOffDialogRoad(const StULFileInfo& info, const StULDlgResult& result)
{
    IUploaderSupport* support = UploadSupport();
    if (!support) return false;
    UploadRequest data;
    data.DeptID = result.DeptID;
    data.ProxyID = result.ProxyID;
    support->GetDeptName(data.DeptName, result.DeptID);
    data.MD5 = info.MD5;
    data.GUID = info.GUID;
    data.CreateDate = info.CreateTime;
    data.FilePath = info.FilePath;
    data.ProjName = info.Title;
    data.ProjTitle = info.FileName;
    data.ProjType = info.Kind;
    data.Desc = result.Note;
    data.ProjVersion = info.Version;
    // An empty MD5 or GUID stops the upload before the file is opened or space is asked for.
    if (data.MD5.IsEmpty() || data.GUID.IsEmpty()) {
        Warn(L"工程文件不正确!");
        return false;
    }
    // Time has passed in the dialog, so the file may have been moved or locked since it was read.
    if (!TKVX_TOOLBOX::SeekFile(info.FilePath) || !TKVX_TOOLBOX::CanOpenFile(info.FilePath)) {
        Warn(L"工程文件不存在或正在被使用,请确认!");
        return false;
    }
    if (!CheckSpace(info.FilePath, data.UUID)) return false;
    if (!support->StartUpload(&data)) return false;
    CString name = info.Title;
    // Quantity projects are logged with their type, such as 塔楼(预算模型); a cost project is logged by
    // its bare title.
    if (info.Kind != L"造价工程") name += L"(" + result.TypeText + L")";
    support->LogUpload({result.DeptID, result.ProxyID}, info.Kind, name);
    return true;
}

void RunDialogRoad(IUploadDlg& dlg, const StULFileInfo& info)
{
    StULDlgResult result;
    if (!dlg.LoadUploadInfo(info)) {
        Warn(L"获取工程上传信息失败!");
        return;
    }
    if (!dlg.RunDialog(result)) return;
    IUploaderSupport* support = UploadSupport();
    if (!support) return;
    bool exists = false;
    // The proxy project from the dialog and the file's MD5 together decide whether this upload is
    // a duplicate, so the question can only be put after OK.
    if (!support->IsULProjectExist(result.ProxyID, info.MD5, exists)) {
        Warn(L"工程是否已存在服务出错!");
        return;
    }
    if (exists) {
        // A duplicate is not sent again; the server is asked to refresh the existing project
        // instead, and a second box appears if that fails.
        Warn(L"上传失败！\r\n当前工程已存在。");
        if (!support->RefreshULProject(result.ProxyID, info.MD5)) Warn(L"刷新已存在工程服务出错!");
        return;
    }
    HandOffDialogRoad(info, result);
}

void RunToZjRoad(const StULFileInfo& info)
{
    IUploaderSupport* support = UploadSupport();
    if (info.MD5.IsEmpty() || info.GUID.IsEmpty()) {
        Warn(L"输出造价文件有误!");
        return;
    }
    if (!TKVX_TOOLBOX::SeekFile(info.FilePath)) {
        Warn(L"输出造价文件不存在,请确认!");
        return;
    }
    std::vector<CString> parts;
    CString rest = info.CreateTime;
    // Splits at blanks and skips the empty pieces between them, so "a b  c d e f" gives six parts
    // and below the time a-b-c d:e:f. Parts past the sixth are ignored.
    for (int blank; (blank = rest.Find(L' ')) >= 0; rest = rest.Mid(blank + 1))
        if (blank > 0) parts.push_back(rest.Left(blank));
    if (!rest.IsEmpty()) parts.push_back(rest);
    // Fewer than six parts cannot name the creation time the server compares.
    if (parts.size() < 6) {
        Warn(L"输出造价文件有误!");
        return;
    }
    if (!support) return;
    const CString time =
        CString::Formatted(L"%s-%s-%s %s:%s:%s", parts[0].GetString(), parts[1].GetString(), parts[2].GetString(),
                           parts[3].GetString(), parts[4].GetString(), parts[5].GetString());
    // Three outcomes: negative is a failed service, 0 means the file was uploaded before, and a
    // positive answer lets the upload go on.
    const int known = support->JudgeGuidExist(info.GUID, time);
    if (known < 0) {
        Warn(L"工程是否已存在服务出错!");
        return;
    }
    if (known == 0) {
        Warn(L"输出造价文件已上传!");
        return;
    }
    UploadRequest data;
    // No dialog ran, so there is no department or proxy project to name.
    data.DeptID = 0;
    data.ProxyID = -1;
    data.MD5 = info.MD5;
    data.GUID = info.GUID;
    data.CreateDate = info.CreateTime;
    data.FilePath = info.FilePath;
    data.ProjName = info.Title;
    data.ProjTitle = info.FileName;
    data.ProjType = L"tozj";
    data.Desc = info.Description;
    data.ProjVersion = info.Version;
    if (!CheckSpace(info.FilePath, data.UUID)) return;
    support->StartUpload(&data);
}

}  // namespace

bool CheckSpace(const CString& path, CString& uuid)
{
    IUploaderSupport* support = UploadSupport();
    if (!support) return false;
    // A file another holder locks cannot be measured: the check fails like a full store.
    if (!TKVX_TOOLBOX::CanOpenFile(path)) return false;
    const int fd = ::open(os::NativePath(path.GetString()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool measured = ::fstat(fd, &st) == 0;
    ::close(fd);
    // Tested after the close so that the descriptor is released on failure too.
    if (!measured) return false;
    const int64_t length = static_cast<int64_t>(st.st_size);
    int64_t space = 0;
    if (!support->GetUsableSpace(length, space, uuid)) {
        Warn(L"获取存储空间服务失败！");
        return false;
    }
    // -1 lets a file of any length pass; otherwise an exact fit is enough: 100 bytes into 100
    // pass, 101 do not.
    if (space == -1 || length <= space) return true;
    Warn(L"当前企业的KVX云存储空间已满，请联系管理员增加容量。");
    return false;
}

void RunRoad(bool offerCost, bool admitRevit)
{
    DeleteExportPdfIniOnce();
    StULFileInfo info;
    if (!ChooseFile(offerCost, info)) return;
    CULProjInfoOper reader;
    if (info.Extension == L"tozj") {
        if (!reader.ReadToZjFile(info.FilePath, info)) {
            Warn(L"读取TOZJ文件失败!");
            return;
        }
        RunToZjRoad(info);
        return;
    }
    const bool cost = info.Extension == L"qvzj" || info.Extension == L"qvzb";
    // Any other extension ends the road without a box.
    if (!cost && info.Extension != L"kvx") return;
    if (!(cost ? reader.ReadCostPackage(info.FilePath, info) : reader.ReadQuantityPackage(info.FilePath, info))) {
        Warn(L"读取工程信息失败!");
        return;
    }
    if (!cost) {
        // An admitted Revit project skips the list of kinds below; with admitRevit false it is
        // refused here. The case of the letters does not matter.
        const bool revit = info.Kind.CompareNoCase(L"Revit") == 0;
        if (revit && !admitRevit) {
            Warn(L"暂不支持上传Revit工程！");
            return;
        }
        if (info.Kind.CompareNoCase(L"Tekla") == 0) {
            Warn(L"暂不支持上传Tekla工程！");
            return;
        }
        if (!revit && info.Kind != L"土建预算" && info.Kind != L"安装预算" && info.Kind != L"钢筋预算") {
            Warn(L"只支持土建、安装、钢筋,Revit工程上传！");
            return;
        }
    }
    std::unique_ptr<IUploadDlg> dlg = MakeUploadDlg(cost);
    if (dlg) RunDialogRoad(*dlg, info);
}

}  // namespace upload
