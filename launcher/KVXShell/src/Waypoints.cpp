#include "KVXShell/Waypoints.h"

#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"

namespace kvxshell {

namespace {

CString WithSlash(CString path)
{
    path.Replace(L'\\', L'/');
    if (path.IsEmpty() || path.Right(1) != L"/") path += L"/";
    return path;
}

// One folder level made when missing; a failure is left for the first use to find.
CString Created(const CString& folder)
{
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    return folder;
}

CString Normalised(CString path)
{
    path.Replace(L'\\', L'/');
    while (path.GetLength() > 1 && path.Right(1) == L"/") path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

CShellWaypoints& CShellWaypoints::Get()
{
    static CShellWaypoints paths(os::GetProgramFolder());
    return paths;
}

CShellWaypoints::CShellWaypoints(const CString& programDir) : m_program(WithSlash(programDir)) {}

bool CShellWaypoints::GetParentDir(CString& parent) const
{
    const CString trimmed = m_program.Left(m_program.GetLength() - 1);
    const int slash = trimmed.ReverseFind(L'/');
    if (slash < 0) return false;
    parent = trimmed.Left(slash + 1);
    return true;
}

CString CShellWaypoints::GetSettingsDir() const { return Created(m_program + L"shconfig") + L"/"; }

CString CShellWaypoints::GetClientRootDir() const
{
    CString parent;
    if (!GetParentDir(parent)) parent = m_program;
    return Created(parent + L"client") + L"/";
}

CString CShellWaypoints::GetClientDir(const CString& version) const
{
    return Created(GetClientRootDir() + version) + L"/";
}

CString CShellWaypoints::GetShareDir() const { return Created(m_program + L"share") + L"/"; }
CString CShellWaypoints::GetDownloadDir() const { return Created(m_program + L"download") + L"/"; }
CString CShellWaypoints::GetSkinDir() const { return Created(m_program + L"skin") + L"/"; }
CString CShellWaypoints::GetLogDir() const { return os::LogFolderIn(m_program); }

CString CShellWaypoints::ResolveRoot(const CString& storedPath) const
{
    CString path = storedPath;
    path.Replace(L'\\', L'/');
    if (path.Left(6) != L"$ROOT/") return path;
    CString parent;
    if (!GetParentDir(parent)) parent = m_program;
    return parent + path.Mid(6);
}

bool CreateDirTree(const CString& path)
{
    const CString folder = Normalised(path);
    if (folder.IsEmpty()) return false;
    if (os::CreateDirectory(folder)) return true;
    const int slash = folder.ReverseFind(L'/');
    if (slash <= 0) return false;
    if (!os::IsDirectory(folder.Left(slash))) CreateDirTree(folder.Left(slash));
    return os::CreateDirectory(folder);
}

bool CopyDirTree(const CString& source, const CString& target)
{
    const CString from = Normalised(source);
    const CString to = Normalised(target);
    if (!os::IsDirectory(to) && !CreateDirTree(to)) return false;
    for (const os::FindEntry& entry : os::FindFiles(from + L"/*.*")) {
        if (entry.isLink) continue;
        const CString child = from + L"/" + entry.name;
        const CString copy = to + L"/" + entry.name;
        if (entry.isDirectory ? !CopyDirTree(child, copy) : !os::CopyFile(child, copy, false)) return false;
    }
    return true;
}

bool DeleteDirTree(const CString& path, bool removeTop)
{
    if (path.IsEmpty()) return false;
    const CString folder = Normalised(path);
    if (removeTop) return os::DeleteTree(folder);
    for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.*")) {
        const CString child = folder + L"/" + entry.name;
        if (entry.isDirectory) {
            DeleteDirTree(child, false);
        } else {
            // Read-only files go too; a link is removed as itself, its target untouched.
            if (!entry.isLink) os::SetFileAttributes(child, os::kAttrNormal);
            os::DeleteFile(child);
        }
    }
    return true;
}

}  // namespace kvxshell
