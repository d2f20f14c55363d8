#include "TestKit/OwnProgramFolder.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/ConfigFolder.h"

namespace fs = std::filesystem;

namespace TestKit {
namespace {

// What the programs write into their folders as they run (logs, temporary and working folders, the
// frame's UI settings, the log manager's file, the drawing-export settings, the model view's 3-D
// files) and the launcher's downloads: a new installation starts without them.
// (Constant arrays: the programs call in before other sources' objects are made.)
constexpr std::string_view kRunFolders[] = {"log", "Logs", "temp", "workspace", "UIConfig", "download", "share"};
constexpr std::string_view kRunFiles[] = {"LogMsg.lm", "ExportPDF.ini"};
// The settings folders the tests write into: copied, so a write there changes the copy only.
constexpr std::string_view kSettingsFolders[] = {"config", "shconfig"};

template <std::size_t N>
bool OneOf(const std::string_view (&names)[N], const fs::path& name)
{
    return std::find(std::begin(names), std::end(names), name.string()) != std::end(names);
}

bool IsRunFile(const fs::path& name)
{
    return OneOf(kRunFiles, name) || name.extension() == ".hsf" || name.extension() == ".lock";
}

// `from` mirrored at `to`: folders made, files hard-linked (copied below a settings folder), links
// made again with their targets. An entry gone between the listing and its link (a file another
// program writes aside and renames, as a test beside this one runs) is no part of the installation and
// is passed over. False when a link crosses file systems (EXDEV in `error`) or any other entry fails.
bool Mirror(const fs::path& from, const fs::path& to, bool copy, std::error_code& error)
{
    fs::create_directories(to, error);
    if (error) return false;
    const auto gone = [&error] {
        if (error != std::errc::no_such_file_or_directory) return false;
        error.clear();
        return true;
    };
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        const fs::path target = to / name;
        const fs::file_status st = it->symlink_status(error);
        if (gone()) continue;
        if (error) return false;
        if (fs::is_symlink(st)) {
            fs::create_symlink(fs::read_symlink(it->path(), error), target, error);
        } else if (fs::is_directory(st)) {
            if (OneOf(kRunFolders, name)) continue;
            if (!Mirror(it->path(), target, copy || OneOf(kSettingsFolders, name), error)) return false;
        } else if (fs::is_regular_file(st)) {
            if (IsRunFile(name)) continue;
            if (copy) fs::copy_file(it->path(), target, error);
            else fs::create_hard_link(it->path(), target, error);
            if (gone()) continue;
        }
        if (error) return false;
    }
    return !error;
}

// The installation under `parent`: its root (with '/'), empty when it could not be made.
std::string MakeInstallation(const std::string& parent, const fs::path& programFolder, std::error_code& error)
{
    std::string root = parent + "/kvx-own-XXXXXX";
    if (!::mkdtemp(root.data())) {
        error.assign(errno, std::generic_category());
        return {};
    }
    const fs::path launcher = programFolder.parent_path().parent_path() / "shell";
    bool ok = Mirror(programFolder, fs::path(root) / "kvx/bin", false, error);
    if (ok && fs::is_directory(launcher)) ok = Mirror(launcher, fs::path(root) / "shell", false, error);
    if (ok) ok = fs::create_directory(fs::path(root) / "data", error);
    // The demo database the test servers seed once per build (PlatformServerSeed beside the program
    // folder) is the build's: seeding it again would cost every test process seconds.
    const fs::path seeds = programFolder.parent_path() / "PlatformServerSeed";
    if (ok && (fs::is_directory(seeds) || fs::create_directory(seeds, error)))
        fs::create_directory_symlink(seeds, fs::path(root) / "kvx/PlatformServerSeed", error);
    ok = ok && !error;
    if (ok) return root + "/";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return {};
}

std::vector<std::string> CommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> args;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

pid_t g_child = 0;

void PassOn(int signal)
{
    if (g_child > 0) ::kill(g_child, signal);
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "RunFromOwnProgramFolder: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

bool RunFromOwnProgramFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path build = fs::weakly_canonical(KVX_BIN_DIR, error);
    if (self.empty() || build.empty() || self.parent_path() != build) return true;
    const std::vector<std::string> args = CommandLine();
    for (const std::string& arg : args)
        if (arg == "--gtest_list_tests") return true;

    std::string root = MakeInstallation(os::TemporaryFolder(), build, error);
    // Hard links stay within one file system: then the installation lies beside the build's programs.
    if (root.empty() && error == std::errc::cross_device_link)
        root = MakeInstallation(build.parent_path().string(), build, error);
    if (root.empty()) Fail("cannot make a program folder of its own: " + error.message());

    const std::string program = root + "kvx/bin/" + self.filename().string();
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    g_child = ::fork();
    if (g_child < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (g_child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // ctest starts the tests in the build's program folder: the program starts in its own.
        const fs::path here = fs::current_path(error).lexically_relative(build);
        if (!error && !here.empty() && *here.begin() != "..")
            fs::current_path(fs::path(root + "kvx/bin") / here, error);
        // Its data folder is its installation's own (data/), which its tests read there, and so it is for
        // the build's programs it starts with its environment.
        ::setenv("KVX_DATA_DIR", (root + "data").c_str(), 1);
        ::execv(program.c_str(), argv.data());
        std::fprintf(stderr, "RunFromOwnProgramFolder: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        std::_Exit(127);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, PassOn);
    int status = 0;
    while (::waitpid(g_child, &status, 0) < 0 && errno == EINTR) {}
    fs::remove_all(root, error);
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

bool PutBackAsBuilt(const std::string& path)
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path ownRoot = self.parent_path().parent_path().parent_path();
    const fs::path buildRoot = fs::weakly_canonical(KVX_BIN_DIR, error).parent_path().parent_path();
    const fs::path file = fs::weakly_canonical(path, error);
    const fs::path relative = file.lexically_relative(ownRoot);
    if (error || ownRoot == buildRoot || relative.empty() || *relative.begin() == "..") return false;
    const fs::path built = buildRoot / relative;
    if (!fs::exists(built)) return !fs::exists(file) || fs::remove(file, error);
    return fs::copy_file(built, file, fs::copy_options::overwrite_existing, error);
}

}  // namespace TestKit
