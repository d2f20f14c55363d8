/*
 * Picks the folder for log files, creates it when missing and returns it with a trailing slash.
 */
#include "os/LogFolder.h"

#include <cstdlib>

#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace os {

namespace {

CString WithSlash(CString folder)
{
    if (folder.Right(1) != L"/") folder += L"/";
    return folder;
}

}  // namespace

CString LogFolderIn(const CString& root)
{
    CString folder = root + L"log/";
    const char* dir = std::getenv("KVX_LOG_DIR");
    // The variable moves only the program's own logs: another root, say /data/, still gives
    // /data/log/.
    if (dir && *dir && WithSlash(root) == GetProgramFolder()) folder = WithSlash(CString(text::FromUtf8(dir)));
    if (!IsDirectory(folder)) CreateDirectory(folder);
    return folder;
}

CString GetLogFolder() { return LogFolderIn(GetProgramFolder()); }

}  // namespace os
