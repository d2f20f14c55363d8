/*
 * Lays out a program folder inside a folder of its own, fills it from the build and starts
 * programs there. The constructor makes the directories and then sets the paths on which the
 * copying, linking and starting methods build. Programs get a listed environment whose
 * LD_LIBRARY_PATH points at the build's folder.
 */
#include "TestKit/InstallTree.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace TestKit {
namespace {

CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

}  // namespace

InstallTree::InstallTree(const std::string& prefix, const std::string& programFolder) : folder_(prefix)
{
    if (!folder_.Ok()) return;
    // Each folder on the way to the program folder, then its common/template/.
    std::vector<std::string> dirs;
    // Parents come before their children: "usr/lib/app" gives "usr" and "usr/lib" here, then
    // "usr/lib/app" and its two subfolders below.
    for (std::size_t at = programFolder.find('/'); at != std::string::npos; at = programFolder.find('/', at + 1))
        dirs.push_back(programFolder.substr(0, at));
    for (const char* sub : {"", "/common", "/common/template"}) dirs.push_back(programFolder + sub);
    for (const std::string& dir : dirs)
        if (!os::CreateDirectory(W(folder_.Path() + dir))) return;
    // Set only once every directory exists; after a failure both paths keep their initial values.
    root_ = folder_.Path();
    exeDir_ = root_ + programFolder + "/";
}

std::string InstallTree::BuildDir() { return std::string(KVX_BIN_DIR) + "/"; }

bool InstallTree::CopyFromBuild(const std::string& relPath) const
{
    return Ok() && os::CopyFile(W(BuildDir() + relPath), W(exeDir_ + relPath), true);
}

bool InstallTree::LinkFromBuild(const std::string& relPath) const
{
    return Ok() && ::symlink((BuildDir() + relPath).c_str(), (exeDir_ + relPath).c_str()) == 0;
}

ProgramRun InstallTree::Run(const std::string& program, const std::vector<std::string>& args) const
{
    return RunProgram(exeDir_ + program, args, {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"});
}

}  // namespace TestKit

namespace TestKit {

std::unique_ptr<StartedProgram> InstallTree::Start(const std::string& program, const std::vector<std::string>& args,
                                                   const std::vector<std::string>& env,
                                                   const std::string& inputFile) const
{
    static std::atomic<int> runs{0};
    std::vector<std::string> all = {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"};
    // Only variables that are set are handed on, and the caller's `env` goes in after them.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "HOME", "TZ", "KVX_CONFIG_DIR"})
        if (const char* value = std::getenv(name)) all.push_back(std::string(name) + "=" + value);
    all.insert(all.end(), env.begin(), env.end());
    // The counter is shared by all trees of the process, so two runs of one program never write to
    // the same log name.
    const std::string log = root_ + program + "-" + std::to_string(++runs) + ".log";
    return StartProgram(exeDir_ + program, args, all, log, inputFile);
}

}  // namespace TestKit
