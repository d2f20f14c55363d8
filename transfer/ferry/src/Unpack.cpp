#include "Unpack.h"

#include <cwchar>
#include <filesystem>
#include <vector>

#include "Archiver/FaceZip.h"
#include "FerryFunc.h"
#include "os/Files.h"
#include "os/NamedLock.h"
#include "uikit/Prompter.h"

namespace Ferry {

namespace {

constexpr const wchar_t* kCostInfoSuffix = L"_info";
constexpr const wchar_t* kModelFile = L"EngExp.hsf";
constexpr const wchar_t* kRebarExt = L".xkb";

// Removes a folder with its content, or a file, of that name.
void DeletePath(const CString& path)
{
    if (os::IsDirectory(path)) PACKER_NS::CFaceZip::DirectDelDir(path, true);
    else if (os::PathExists(path)) os::DeleteFile(path);
}

bool Rename(const CString& from, const CString& to)
{
    std::error_code error;
    std::filesystem::rename(os::NativePath(from), os::NativePath(to), error);
    return !error;
}

// The package into a fresh temporary folder; on failure nothing of it stays.
bool UnzipInto(const CString& package, const CString& temp)
{
    DeletePath(temp);
    if (PACKER_NS::CFaceZip::UnZip(package, temp)) return true;
    DeletePath(temp);
    return false;
}

// The unpacked folder in place of the older one.
bool SwapIn(const CString& from, const CString& to)
{
    DeletePath(to);
    return Rename(from, to);
}

void TellBroken()
{
    uikit::MessageBox(L"解压失败!工程文件可能已经损坏!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
}

CString ProjectFolder(const DownProjXUnit& record, const CString& path)
{
    return os::FolderOf(path) + SafeFileName(record.ProjName) + SafeFileName(record.ProjKey);
}

CString TempFolder(const DownProjXUnit& record, const CString& path, const wchar_t* prefix)
{
    return os::FolderOf(path) + prefix + SafeFileName(record.ProjKey);
}

// The project's 3D model, from the top of the unpacked package, beside the other model files
// (replacing an older copy), and recorded in the local store.
void RegisterModelFile(LOCAL_FILE::ILocalFileGrp* localFiles, const DownProjXUnit& record, const CString& unpacked)
{
    const CString copy =
        record.HoopsDLPath + SafeFileName(record.ProjName) + L"_" + SafeFileName(record.ProjKey) + L".hsf";
    os::CopyFile(WithSlash(unpacked) + kModelFile, copy, false);
    if (!localFiles) return;
    LOCAL_FILE::StSLHoops entry;
    entry.ProjID = DecimalInt(record.ProjKey);
    entry.ProjName = record.ProjName;
    entry.LocalPath = copy;
    localFiles->GetSLHoops()->Put(WithSlash(record.LocalPath), entry);
}

int UnpackCost3D(CString& path)
{
    const CString package = path;
    const CString target = path + kCostInfoSuffix;
    path = target;
    const CString temp = target + L".part";
    if (!UnzipInto(package, temp)) return 0;
    if (!SwapIn(temp, target)) return 0;
    os::DeleteFile(package);
    return 1;
}

int UnpackProjectFolder(const DownProjXUnit& record, LOCAL_FILE::ILocalFileGrp* localFiles, CString& path,
                        const wchar_t* prefix, const wchar_t* ext)
{
    const CString package = path;
    const CString temp = TempFolder(record, package, prefix);
    if (!UnzipInto(package, temp)) {
        TellBroken();
        return 0;
    }
    // A ".kvx" package holds one top folder with the project.
    CString root = temp;
    std::vector<CString> files;
    if ((package.Find(L".kvx") >= 0 && !CFerryFunc::FindFirstSubfolder(temp, root)) ||
        !CFerryFunc::FindFilesByExt(ext, files, root)) {
        DeletePath(temp);
        return 0;
    }
    RegisterModelFile(localFiles, record, temp);
    const CString projectFolder = ProjectFolder(record, package);
    const CString fileName = files.front().Mid(WithSlash(root).GetLength());
    const bool swapped = SwapIn(root, projectFolder);
    DeletePath(temp);
    if (!swapped) return 0;
    os::DeleteFile(package);
    path = WithSlash(projectFolder) + fileName;
    return 1;
}

int UnpackRebar(const DownProjXUnit& record, LOCAL_FILE::ILocalFileGrp* localFiles, CString& path)
{
    // A project file itself needs no unpacking: only the file name's extension tells.
    const CString name = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = name.ReverseFind(L'.');
    if (dot > 0 && name.Mid(dot) == kRebarExt) return 1;
    const CString package = path;
    const CString temp = TempFolder(record, package, L"GJTemp");
    if (!UnzipInto(package, temp)) {
        TellBroken();
        return 0;
    }
    std::vector<CString> files;
    if (!CFerryFunc::FindFilesByExt(kRebarExt, files, temp)) {
        DeletePath(temp);
        return 0;
    }
    RegisterModelFile(localFiles, record, temp);
    const CString target = ProjectFolder(record, package) + kRebarExt;
    // A re-download replaces the older project file.
    const bool copied = os::CopyFile(files.front(), target, false);
    DeletePath(temp);
    if (!copied) return 0;
    os::DeleteFile(package);
    path = target;
    return 1;
}

}  // namespace

CString SafeFileName(const CString& name)
{
    CString safe = name;
    bool dotsOnly = !safe.IsEmpty();
    for (wchar_t& c : safe) {
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c)) c = L'_';
        if (c != L'.') dotsOnly = false;
    }
    if (dotsOnly)
        for (wchar_t& c : safe) c = L'_';
    return safe;
}

int UnpackDownload(const DownProjXUnit* record, LOCAL_FILE::ILocalFileGrp* localFiles, CString& path)
{
    if (!record) return 0;
    os::NamedLock lock(kUnpackLockName);
    lock.Acquire();
    if (record->DLType == L"造价三维") return UnpackCost3D(path);
    if (record->ProjType == L"土建预算") return UnpackProjectFolder(*record, localFiles, path, L"TJTemp", L".wkp");
    if (record->ProjType == L"安装预算") return UnpackProjectFolder(*record, localFiles, path, L"AZTemp", L".qva");
    if (record->ProjType == L"钢筋预算") return UnpackRebar(*record, localFiles, path);
    return 1;
}

}  // namespace Ferry
