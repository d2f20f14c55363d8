#pragma once

#include <atomic>

#include <vector>

#include "Archiver/FaceZip.h"
#include "os/CString.h"

// The scheduler's folders beside its host program: "config", "log" and "workspace" (one work
// folder per project inside), and the folder and archive operations on them. Every folder path
// ends with "/" and is created (one level) when it is asked for; a folder that cannot be made is
// not reported here, the write into it fails later.
namespace conductor {

// Where a project's block files were found (kept by the project record).
struct BlockFolder {
    CString workDir;     // the project's work folder, with "/"
    CString blockDir;    // "blocksfile-N/", relative to the work folder; empty until found
    int blockCount = 0;  // N
};

class CSchedulerPath {
public:
    // `exeDir` is the host program's folder, with "/".
    explicit CSchedulerPath(const CString& exeDir);

    CString GetExeDir() const { return m_exeDir; }
    CString GetConfigDir() const;
    CString GetWorkspaceDir() const;
    // The workspace's path, with "/", whether it is there or not; nothing is made.
    CString WorkspacePath() const;
    CString GetLogDir() const;
    // The settings file's path; the file is not created.
    CString GetConfigFile() const;
    CString GetMsgDir() const;
    // The project's work folder: workspace + key + "-" + agent id.
    CString GetProjectDir(int agentId, const CString& key) const;
    // The same path, with "/", whether it is there or not; nothing is made.
    CString ProjectPath(int agentId, const CString& key) const;
    CString GetPackageDir(int agentId, const CString& key) const;
    // The package folder's path in the project's work folder (made); the package folder itself is not
    // made, for the unpacking, which makes it.
    CString PackagePathInProjectDir(int agentId, const CString& key) const;
    CString GetImportFileDir(int agentId, const CString& key) const;
    CString GetUploadFileDir(int agentId, const CString& key) const;
    // The serial files' folder in the project's work folder (made); the folder itself is left to the merge.
    CString GetSerialFileDir(int agentId, const CString& key) const;
    // The workspace was removed (its clearing at the scheduler's start): the next use makes it again.
    void ForgetWorkspace() const;

private:
    CString m_exeDir;
    // The workspace and its "Msg" folder, once made or found: nothing removes them while the scheduler
    // runs, so they are not looked for again at every use (a message to a worker, a project's folder).
    mutable std::atomic<bool> m_workspaceMade{false};
    mutable std::atomic<bool> m_msgMade{false};
};

// The process-wide path object, made on first use for the program folder.
CSchedulerPath& GetSchedulerPath();
// Drops it (the scheduler manager does at its end); the next use makes a new one.
void ReleaseSchedulerPath();
// Roots the process-wide object at another folder, for a host that keeps the scheduler's tree
// apart from its program (and for tests).
void UseSchedulerFolder(const CString& exeDir);

// Clears the workspace when made: every loading of the scheduler starts with an empty one.
class CWorkspace {
public:
    explicit CWorkspace(const CSchedulerPath& path);
};
// Made once, when the scheduler manager is built; released with it.
CWorkspace& GetWorkspace();
void ReleaseWorkspace();

// Finds the project's work folder, its block sub-folder "blocksfile-N" (when `found` has none yet)
// and appends the names of its "*.block" files to `files`. A missing work folder changes nothing.
// Always true.
bool FindBlockFiles(int agentId, const CString& key, BlockFolder& found, std::vector<CString>& files);
// Names of the sub-folders, and of the "*.block" files, of a folder.
void ListSubFolders(const CString& folder, std::vector<CString>& names);
void ListBlockFiles(const CString& folder, std::vector<CString>& names);
// Cuts `text` at every `separator`: the parts before each (empty ones too), then the rest when it
// is neither empty nor the separator. An empty separator gives the text as the one part.
void SplitText(const CString& text, const CString& separator, std::vector<CString>& parts);
// True when the folder does not exist or holds nothing.
bool IsFolderEmpty(const CString& folder);
// Packs parent/name into parent/name.rar; the archive's path, or empty when the folder is missing
// or packing fails.
CString PackFolder(const CString& name, const CString& parent);
// Packs parent/name into the given archive path, the same way; with `ahead`, taking the deflated form of
// each file it holds that is unchanged (the same archive); `intoMadeFile`: the archive path is a file made
// before, written in place (CFaceZip::ZipInto; a failure leaves it to the caller); `check`: what of `ahead`
// is taken unread (PACKER_NS::AheadCheck).
CString PackFolderInto(const CString& name, const CString& parent, const CString& archive,
                       const PACKER_NS::DeflatedFolder* ahead = nullptr, bool intoMadeFile = false,
                       PACKER_NS::AheadCheck check = PACKER_NS::AheadCheck::Bytes);
// The project's "pubfiles" into its "tmp.rar", the same way.
CString PackPubFiles(const CString& workDir);
// Unpacks the archive into the folder, which it replaces; false for a missing archive or a failed
// unpacking.
bool UnpackArchive(const CString& archive, const CString& targetDir);
// Writes received packed public files to workDir + "tmp.rar", unpacks them into workDir +
// "pubfiles" and deletes the archive again.
bool StorePubFilesArchive(const CString& workDir, const std::string& bytes);
// Deletes the files of the installation's shell folder whose names begin with "null"; 1.
int DeleteNullFiles();
// The same in a given folder.
void DeleteNullFilesIn(const CString& folder);

}  // namespace conductor
