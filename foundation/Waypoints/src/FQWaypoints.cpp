/*
 * Builds the FQ family's folders by nesting ComposeFolder calls, so that asking for a path also
 * creates each missing level of it. The project folders all start from GetProjectCacheDir, which
 * itself depends on the current server name; most of the others hang directly off the product
 * root. At the end, one static manager for each family backs a pair of exports.
 */
#include <fcntl.h>
#include <unistd.h>

#include "BaseWaypoints.h"
#include "PathRules.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

using waypoints::ComposeFolder;

namespace {

// Creates an empty file, replacing nothing.
void CreateEmptyFile(const CString& path)
{
    // O_EXCL makes the open fail when the name already exists, so a file that appears after the
    // caller's check keeps its content. A failure is not reported, and the umask narrows the 0666.
    const int fd = ::open(os::NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

}  // namespace

CString CFQWaypoints::GetCacheServerDir()
{
    return ComposeFolder(ComposeFolder(Layout().Root(), L"CacheFile"), ServerFolder());
}

// Project 42 gives CacheFile/, the server folder, data/ and 42/ below the root. The file name
// never becomes part of the result.
CString CFQWaypoints::GetProjectCacheDir(int nProjId, const CString& strFileName)
{
    const CString project =
        ComposeFolder(ComposeFolder(GetCacheServerDir(), L"data"), CString::Formatted(L"%d", nProjId));
    if (!strFileName.IsEmpty()) {
        // The file name comes with project data: it stays one name inside the project folder.
        const CString file = project + waypoints::SafeComponent(strFileName);
        // SafeComponent has already reduced the name to one level, so no folder has to be made for
        // it here.
        if (!os::PathExists(file)) CreateEmptyFile(file);
    }
    return project;
}

CString CFQWaypoints::GetProjectReportDir(int nProjId, const CString& strFileName)
{
    // The name is passed on only so that the project folder gets its file; the report folder is
    // the same for every name. The other project getters work alike.
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"report");
}

CString CFQWaypoints::GetSerialFileDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"serialfile");
}

CString CFQWaypoints::GetSerialFileSubDir(int nProjId, const CString& strFileName, const CString& strSubDir)
{
    // An empty strSubDir gives the serialfile folder itself, since ComposeFolder adds no second
    // slash.
    return ComposeFolder(GetSerialFileDir(nProjId, strFileName), strSubDir);
}

CString CFQWaypoints::GetOperDwgCacheDir()
{
    // Lies outside the project cache, so projects and servers share it.
    return ComposeFolder(ComposeFolder(Layout().Root(), L"OperDwg"), L"Cache");
}

CString CFQWaypoints::GetDwgDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"dwg");
}

CString CFQWaypoints::GetPictureDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"iKorPicture");
}

CString CFQWaypoints::GetPictureThumbDir(int nProjId, const CString& strFileName)
{
    // Goes through GetPictureDir, so iKorPicture/ is created before the Thumb/ inside it.
    return ComposeFolder(GetPictureDir(nProjId, strFileName), L"Thumb");
}

CString CFQWaypoints::GetCheckPointDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"CheckPoint");
}

CString CFQWaypoints::GetBVDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"BV");
}

CString CFQWaypoints::GetCheckPointThumbDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetCheckPointDir(nProjId, strFileName), L"Thumb");
}

CString CFQWaypoints::GetPictureReportDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"IKorReport");
}

// Unlike the folders below it, this one lies in the user's data folder and so changes with the
// sign-in.
CString CFQWaypoints::GetViewPortDir() { return ComposeFolder(GetUserDataDir(), L"ViewPort"); }
CString CFQWaypoints::GetToolbarDir() { return ComposeFolder(ComposeFolder(Layout().Root(), L"res"), L"Toolbar"); }
CString CFQWaypoints::GetResPictureDir() { return ComposeFolder(ComposeFolder(Layout().Root(), L"res"), L"ikor"); }
CString CFQWaypoints::GetReportDir() { return ComposeFolder(Layout().Root(), L"Report"); }
CString CFQWaypoints::GetTempDataDir() { return ComposeFolder(Layout().Root(), L"TempData"); }

CString CFQWaypoints::GetNphsfDir(int nProjId, const CString& strFileName)
{
    return ComposeFolder(GetProjectCacheDir(nProjId, strFileName), L"nphsf");
}

CString CFQWaypoints::GetCompImageDir() { return ComposeFolder(Layout().Root(), L"compimage"); }
CString CFQWaypoints::GetCompImageTempDir() { return ComposeFolder(GetCompImageDir(), L"temp"); }
CString CFQWaypoints::GetMonitorDir() { return ComposeFolder(Layout().Root(), L"Monitor"); }

namespace {

// Each manager is built on the first call of either of its exports, after the sign-in context.
CFQWaypoints& FQ()
{
    // A local static is initialised once even when several threads make the first call together.
    // All three families receive the same context, so one sign-in serves them all.
    static CFQWaypoints manager(CWaypointsInit::GetInstance());
    return manager;
}

CQKWaypoints& QK()
{
    static CQKWaypoints manager(CWaypointsInit::GetInstance());
    return manager;
}

CQXWaypoints& QX()
{
    static CQXWaypoints manager(CWaypointsInit::GetInstance());
    return manager;
}

}  // namespace

// Both FQ exports return the same object seen through different bases. The two pointers can differ
// in value, so comparing raw addresses does not show that they belong together; the QK and QX
// pairs behave the same way.
TavrelKVX_Waypoints::ICommonWaypoints* GetFQCommonWaypoints() { return &FQ(); }
TavrelKVX_Waypoints::IFQWaypoints* GetFQWaypoints() { return &FQ(); }
TavrelKVX_Waypoints::ICommonWaypoints* GetQKCommonWaypoints() { return &QK(); }
TavrelKVX_Waypoints::IQKWaypoints* GetQKWaypoints() { return &QK(); }
TavrelKVX_Waypoints::ICommonWaypoints* GetQXCommonWaypoints() { return &QX(); }
TavrelKVX_Waypoints::IQXWaypoints* GetQXWaypoints() { return &QX(); }
