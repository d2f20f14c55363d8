/*
 * Builds the run's folder paths and makes the folders on the way. Each subfolder goes through
 * ProjectWorkFolder first, because only one level is made at a time.
 */
#include "PrepCommon/WorkFolders.h"

#include "os/Files.h"
#include "os/PlainName.h"

namespace PrepCommon {

namespace {
CString Made(const CString& folder)
{
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    return folder + L"/";
}
}  // namespace

CString ProjectWorkFolder(const WorkInfo& info)
{
    CString name;
    name.Format(L"%s-%d", info.strProjKey, info.nProjId);
    // No separator is added, so the work path must end with one: "/w/" with key "ab" and id 7
    // gives "/w/ab-7/".
    return Made(info.strWorkPath + name);
}

CString BlockFolder(const WorkInfo& info)
{
    CString name;
    name.Format(L"blocksfile-%d", info.nBlockFolderNo);
    return Made(ProjectWorkFolder(info) + name);
}

CString PublicFolder(const WorkInfo& info) { return Made(ProjectWorkFolder(info) + L"pubfiles"); }
CString ProcessingFolder(const WorkInfo& info) { return Made(ProjectWorkFolder(info) + L"processtmp"); }
CString UploadFolder(const WorkInfo& info) { return Made(ProjectWorkFolder(info) + L"uploadfile"); }

bool IsPlainFolderName(const CString& key) { return os::IsPlainName(key); }

CString FileInFolder(const CString& folder, const CString& name)
{
    // An empty folder text gets the separator too: "a" becomes "/a".
    return folder + (folder.Right(1) == L"/" ? L"" : L"/") + name;
}

}  // namespace PrepCommon
