#include "InnerTool.h"

#include <memory>

#include "os/Files.h"

namespace PrepTJ {

const CString kTransferV1 = L"V1";
const CString kTransferV2 = L"V2";
const CString kDimQDDE = L"qddedim";
const CString kDimRegion = L"regiondim";
const CString kKindOther = L"Other";
const CString kKindAxisPos = L"axispos";
const CString kKindDoorWin = L"doorwin";
const CString kErrData = L"数据错误";
const CString kErrVersion = L"版本错误";
const CString kErrCodeDefault = L"03050004";

namespace {
std::unique_ptr<TJCheckCodeInfo> g_checkCodes;

CString Made(const CString& folder)
{
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    return folder + L"/";
}
}  // namespace

TJCheckCodeInfo& CheckCodeInfo()
{
    if (!g_checkCodes) g_checkCodes = std::make_unique<TJCheckCodeInfo>();
    return *g_checkCodes;
}

void DestroyCheckCodeInfo() { g_checkCodes.reset(); }

CString ProjectWorkFolder(const TJWorkInfo& info)
{
    CString name;
    name.Format(L"%s-%d", info.strProjKey, info.nProjId);
    return Made(info.strWorkPath + name);
}

CString BlockFolder(const TJWorkInfo& info)
{
    CString name;
    name.Format(L"blocksfile-%d", info.nBlockFolderNo);
    return Made(ProjectWorkFolder(info) + name);
}

CString PublicFolder(const TJWorkInfo& info) { return Made(ProjectWorkFolder(info) + L"pubfiles"); }
CString ProcessingFolder(const TJWorkInfo& info) { return Made(ProjectWorkFolder(info) + L"processtmp"); }
CString UploadFolder(const TJWorkInfo& info) { return Made(ProjectWorkFolder(info) + L"uploadfile"); }

bool IsPlainFolderName(const CString& key)
{
    if (key.IsEmpty() || key == L"." || key == L"..") return false;
    return key.FindOneOf(std::wstring_view(L"/\\\0", 3)) < 0;
}

}  // namespace PrepTJ
