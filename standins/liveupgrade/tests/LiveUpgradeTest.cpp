// End to end under Xvfb: an installed launcher folder at 1.0.0 (ShellStub as KVXShell) and a server
// publishing 1.0.1. UpdaterHost hands over to QVLiveUpgrade, which downloads the package, waits for the
// host to end, swaps the folder and starts the new KVXShell.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "ServerTestKit/ServerProcess.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/FileVersion.h"
#include "os/Files.h"
#include "os/NamedMapping.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) { return TestKit::FileBytes(path); }

void Write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Relative path -> content of every regular file below `root`.
std::map<std::string, std::string> Files(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = Read(entry.path().string());
    return files;
}

// The names whose contents differ between two trees (a readable failure for binary files).
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : a)
        if (!b.count(name) || b.at(name) != content) names.push_back(name);
    for (const auto& entry : b)
        if (!a.count(entry.first)) names.push_back(entry.first);
    return names;
}

// What the upgrader itself leaves in the folder before it installs aside: download/ (the package
// as the engine left it) and the engine's log.
std::map<std::string, std::string> WithoutDownloads(std::map<std::string, std::string> files)
{
    for (auto it = files.begin(); it != files.end();)
        it = it->first.rfind("download/", 0) == 0 || it->first == "log/log4cp2sp.log" ? files.erase(it) : std::next(it);
    return files;
}

class LiveUpgrade : public ::testing::Test {
protected:
    // `package` entries of the published 1.0.1.
    void Start(std::vector<TestKit::ZipEntry> package)
    {
        const std::string store = folder.Path() + "/store";
        Write(store + "/update/launcher/version.txt", "1.0.1\n");
        ASSERT_TRUE(TestKit::WriteZip(store + "/update/launcher/1.0.1.zip", package));
        fs::copy_file(TestKit::InstallTree::BuildDir() + "QVLiveUpgrade", store + "/update/launcher/QVLiveUpgrade");
        ServerTestKit::ServerProcessOptions options;
        options.storeDir = store;
        options.seedDemo = false;
        server = std::make_unique<ServerTestKit::ServerProcess>(options);
        ASSERT_TRUE(server->Ok()) << server->Error();

        shell = tree.ExeDir();
        ASSERT_TRUE(tree.CopyFromBuild("UpdaterHost"));
        ASSERT_TRUE(tree.CopyFromBuild("QVLiveUpgrade"));
        fs::copy_file(TestKit::InstallTree::BuildDir() + "ShellStub", shell + "KVXShell");
        Write(shell + "shconfig/shellversion.ini", VersionIni("1.0.0"));
        Write(shell + "shconfig/shellcfg.ini", "[shell]\nclienttype=qx" + std::to_string(::getpid()) + "\nuser=mine\n");
        Write(shell + "shconfig/userloginfo.xml", "<users><user name=\"admin\"/></users>\n");
        Write(shell + "live_qx.conf", "[PRODUCT OPTION]\nPRODUCT ID=7\n");
        Write(shell + "old.txt", "old");
        before = Files(shell);
    }
    std::string VersionIni(const std::string& version) const
    {
        return "[shell option]\nversion=" + version + "\n[service address]\naddress=" + server->BaseUrl() + "\n";
    }
    std::vector<TestKit::ZipEntry> GoodPackage() const
    {
        return {{"KVXShell", Read(TestKit::InstallTree::BuildDir() + "ShellStub")},
                {"shconfig/shellversion.ini", VersionIni("1.0.1")},
                {"shconfig/shellcfg.ini", "[shell]\nclienttype=package\n"},
                {"new.txt", "new"}};
    }
    // Runs the host; then waits for a launcher start, the line it recorded.
    std::string Run(std::vector<std::string> env = {})
    {
        auto host = tree.Start("UpdaterHost", {}, env);
        EXPECT_TRUE(host->WaitForEnd(60000));
        EXPECT_NE(host->Output().find("result=1"), std::string::npos) << host->Output();
        const std::string starts = tree.Root() + "shell-starts.txt";
        for (int i = 0; i < 600 && Read(starts).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The upgrader writes to the host's output, which it inherited.
        if (Read(starts).empty()) ADD_FAILURE() << host->Output();
        return Read(starts);
    }

    TestKit::TempFolder folder{"liveupgrade-server"};
    TestKit::InstallTree tree{"liveupgrade", "shell"};
    std::unique_ptr<ServerTestKit::ServerProcess> server;
    std::string shell;
    std::map<std::string, std::string> before;
};

}  // namespace

TEST_F(LiveUpgrade, InstallsTheNewLauncherAndKeepsTheUsersSettings)
{
    Start({});
    ASSERT_TRUE(TestKit::WriteZip(folder.Path() + "/store/update/launcher/1.0.1.zip", GoodPackage()));
    const std::string started =
        Run({"KVX_LIVEUPGRADE_SHOT=" + TestKit::InstallTree::BuildDir() + "../LiveUpgrade.png"});
    EXPECT_EQ(started, "version=1.0.1 lock=free\n");
    const auto after = Files(shell);
    EXPECT_EQ(after.count("download/1.0.1.zip"), 0u);  // the copy takes no downloads along
    EXPECT_EQ(after.at("new.txt"), "new");
    EXPECT_EQ(after.at("old.txt"), "old");
    EXPECT_EQ(after.at("shconfig/shellcfg.ini"), before.at("shconfig/shellcfg.ini"));
    EXPECT_EQ(after.at("shconfig/userloginfo.xml"), before.at("shconfig/userloginfo.xml"));
    EXPECT_NE(after.at("shconfig/shellversion.ini").find("version=1.0.1"), std::string::npos);
    EXPECT_FALSE(fs::exists(tree.Root() + "shell.upgrade"));
    EXPECT_TRUE(fs::exists(TestKit::InstallTree::BuildDir() + "../LiveUpgrade.png"));
    EXPECT_EQ(os::GetFileVersion(os::text::FromUtf8(shell + "QVLiveUpgrade")), L"2.0.0.0");
}

TEST_F(LiveUpgrade, AnEntryOutsideThePackageKeepsTheOldFolder)
{
    Start({});
    auto entries = GoodPackage();
    entries.push_back({"../x", "escape"});
    ASSERT_TRUE(TestKit::WriteZip(folder.Path() + "/store/update/launcher/1.0.1.zip", entries));
    EXPECT_EQ(Run(), "version=1.0.0 lock=free\n");
    EXPECT_EQ(Differences(WithoutDownloads(Files(shell)), before), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(tree.Root() + "x"));
    EXPECT_FALSE(fs::exists(tree.Root() + "shell.upgrade"));
}

TEST_F(LiveUpgrade, ATruncatedPackageKeepsTheOldFolder)
{
    Start({});
    const std::string zip = folder.Path() + "/store/update/launcher/1.0.1.zip";
    ASSERT_TRUE(TestKit::WriteZip(zip, GoodPackage()));
    fs::resize_file(zip, fs::file_size(zip) / 2);
    EXPECT_EQ(Run(), "version=1.0.0 lock=free\n");
    EXPECT_EQ(Differences(WithoutDownloads(Files(shell)), before), std::vector<std::string>());
}

namespace {

// The hand-off of the updater for 1.0.0 -> 1.0.1, held by this process.
struct Blocks {
    std::unique_ptr<os::NamedMapping> info, reserved;
    std::string args;
    Blocks(int launcherPid, int fileSize)
    {
        const std::string name = "kill" + std::to_string(::getpid());
        info = os::NamedMapping::Create(os::text::FromUtf8(name + "_08001"), 2198);
        reserved = os::NamedMapping::Create(os::text::FromUtf8(name + "_08002"), 2198);
        unsigned char* p = info->Data();
        p[0] = 1;
        p[1] = 7;
        std::memcpy(p + 5, "KVXShell.exe", 12);
        std::memcpy(p + 205, "1.0.0", 5);
        std::memcpy(p + 225, "1.0.1", 5);
        std::memcpy(p + 245, "1.0.1.zip", 9);
        for (int i = 0; i < 4; ++i) p[845 + i] = static_cast<unsigned char>(fileSize >> (8 * i));
        args = "KVXShell.exe:" + std::to_string(launcherPid) + ":" + name + "_08001:" + name + "_08002:64";
    }
};

// A process id that has ended (the launcher is gone).
int EndedPid()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace

TEST_F(LiveUpgrade, KilledAtAnyMomentLeavesTheOldOrTheNewFolder)
{
    Start({});
    const std::string zip = folder.Path() + "/store/update/launcher/1.0.1.zip";
    ASSERT_TRUE(TestKit::WriteZip(zip, GoodPackage()));
    const std::string saved = folder.Path() + "/saved-shell";
    fs::copy(shell, saved, fs::copy_options::recursive);
    auto restore = [&] {
        fs::remove_all(shell);
        fs::copy(saved, shell, fs::copy_options::recursive);
        fs::remove(tree.Root() + "shell-starts.txt");
    };
    Blocks blocks(EndedPid(), static_cast<int>(fs::file_size(zip)));

    // A whole run gives the new file set; its length places the kills below.
    const auto began = std::chrono::steady_clock::now();
    {
        auto upgrader = tree.Start("QVLiveUpgrade", {blocks.args});
        ASSERT_TRUE(upgrader->WaitForEnd(60000));
        ASSERT_EQ(Read(tree.Root() + "shell-starts.txt"), "version=1.0.1 lock=free\n") << upgrader->Output();
    }
    const int wholeMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    const auto newSet = WithoutDownloads(Files(shell));
    const auto oldSet = WithoutDownloads(Files(saved));
    ASSERT_NE(newSet, oldSet);

    int sawOld = 0, sawNew = 0;
    std::error_code ignored;
    // The runtime folder's own files before the kills: a killed run can also leave the files of the
    // locks and the single-instance name it held, which the test removes like the bus files.
    const std::string runtime = os::NativePath(os::GetRuntimeFolder());
    std::set<std::string> kept;
    for (const auto& e : fs::directory_iterator(runtime, ignored)) kept.insert(e.path().filename().string());
    // Fifteen moments from the start to a little past a whole run's length.
    constexpr int kMoments = 15;
    for (int moment = 0; moment < kMoments; ++moment) {
        const int delayMs = (wholeMs + 100) * moment / (kMoments - 1);
        SCOPED_TRACE(delayMs);
        restore();
        int killed = 0;
        {
            auto upgrader = tree.Start("QVLiveUpgrade", {blocks.args});
            killed = upgrader->Pid();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }  // SIGKILL, if it still runs
        // A killed run cannot remove its windows' files from the bus folder (a look-up that meets
        // them later would): the test does.
        for (const auto& e : fs::directory_iterator(os::NativePath(os::GetRuntimeFolder() + L"bus"), ignored))
            if (e.path().filename().string().rfind(std::to_string(killed) + "-", 0) == 0) fs::remove(e.path(), ignored);
        for (const auto& e : fs::directory_iterator(runtime, ignored))
            if (!e.is_directory(ignored) && kept.count(e.path().filename().string()) == 0)
                fs::remove(e.path(), ignored);
        const auto now = WithoutDownloads(Files(shell));
        const bool isOld = now == oldSet, isNew = now == newSet;
        EXPECT_TRUE(isOld || isNew) << "old: " << ::testing::PrintToString(Differences(now, oldSet))
                                    << " new: " << Differences(now, newSet).size();
        sawOld += isOld;
        sawNew += isNew;
        // A launcher started only by a whole run, after the lock was let go.
        const std::string starts = Read(tree.Root() + "shell-starts.txt");
        EXPECT_TRUE(starts.empty() || starts == "version=1.0.1 lock=free\n") << starts;
    }
    EXPECT_GT(sawOld, 0);
}
