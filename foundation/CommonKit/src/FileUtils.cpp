#include "CommonKit/FileUtils.h"
#include "CommonKit/SoapFault.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CommonKit/LogRecord.h"
#include "os/Files.h"
#include "os/Module.h"

namespace TKVX_TOOLBOX {
namespace {

// The attribute bits a read-only reset keeps: hidden, system, volume label, directory, archive.
constexpr uint32_t kKeptAttributes = 0x3E;

CString Join(const CString& folder, const CString& name)
{
    return (!folder.IsEmpty() && folder.back() == L'/') ? folder + name : folder + L"/" + name;
}

void AppendFiles(const CString& folder, const CString& pattern, std::vector<CString>& files)
{
    for (const auto& e : os::FindFiles(Join(folder, pattern))) {
        // A link to a folder counts as a folder, as the design's search reports it.
        if (e.isDirectory || (e.isLink && os::IsDirectory(Join(folder, e.name)))) continue;
        files.push_back(e.name);
    }
}

}  // namespace

void GetModulePath(CString& strPath) { strPath = os::GetProgramFolder(); }

int SeekFile(const CString& strPath) { return os::FindAny(strPath) ? 1 : 0; }

int CanOpenFile(const CString& strPath)
{
    if (strPath.IsEmpty()) return 0;
    const int fd = ::open(os::NativePath(strPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st;
    // No sharing allowed: a file that another holder has locked cannot be had.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok ? 1 : 0;
}

void RemoveFileReadOnlyAttribute(const CString& strPath)
{
    const uint32_t attributes = os::GetFileAttributes(strPath);
    if (attributes == os::kInvalidAttributes || !os::SetFileAttributes(strPath, attributes & kKeptAttributes))
        ShowWarning(L"去除文件只读属性失败!");
}

int DeleteNoNullDirectory(const CString& strPath)
{
    if (strPath.IsEmpty()) return 0;
    return os::DeleteTree(strPath) ? 1 : 0;
}

int IsEmptyDirectory(const CString& strPath) { return os::FindAny(Join(strPath, L"*.*")) ? 0 : 1; }

void GetDirFiles(const CString& strDir, std::vector<CString>& vctFiles) { AppendFiles(strDir, L"*.*", vctFiles); }

void GetSuffixFiles(const CString& strDir, CString strSuffix, std::vector<CString>& vctFiles)
{
    AppendFiles(strDir, L"*." + strSuffix, vctFiles);
}

}  // namespace TKVX_TOOLBOX
