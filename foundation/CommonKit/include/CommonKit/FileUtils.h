#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// File and folder helpers of the toolbox. Results are 1 or 0, as the callers test them.
namespace TKVX_TOOLBOX {

// The program folder with a trailing '/'.
KVX_API void GetModulePath(CString& strPath);
// 1 when the file search finds anything for the path (which may hold wildcards).
KVX_API int SeekFile(const CString& strPath);
// 1 when the file can be opened for reading and no other holder has it locked; 0 for a missing
// file, a folder or a locked file.
KVX_API int CanOpenFile(const CString& strPath);
// Clears the read-only attribute (and every attribute but hidden, system, directory and archive).
// A failure is reported with "去除文件只读属性失败!".
KVX_API void RemoveFileReadOnlyAttribute(const CString& strPath);
// Deletes the folder with everything in it (read-only files too, links as links); 1 when the folder
// itself is gone. An empty path deletes nothing.
KVX_API int DeleteNoNullDirectory(const CString& strPath);
// 1 when the folder holds nothing (or does not exist).
KVX_API int IsEmptyDirectory(const CString& strPath);
// Appends the names of the files (not folders) of the folder; the vector is not cleared first.
KVX_API void GetDirFiles(const CString& strDir, std::vector<CString>& vctFiles);
// The same for the files whose name ends in "." + suffix.
KVX_API void GetSuffixFiles(const CString& strDir, CString strSuffix, std::vector<CString>& vctFiles);

}  // namespace TKVX_TOOLBOX
