#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Archiver/FaceZip.h"
#include "KVXShell/ClientInstall.h"
#include "ShellTestKit.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

void Put(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

Tree Read(const std::string& root)
{
    Tree tree;
    if (!fs::is_directory(root)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        tree[fs::relative(e.path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return tree;
}

const Tree kOld = {{"KVXClient", "#!/bin/sh\nold\n"}, {"a.txt", "a"}, {"b.txt", "b old"}};
const Tree kNew = {{"KVXClient", "#!/bin/sh\nnew\n"}, {"a.txt", "a"}, {"b.txt", "b new"}, {"c/d.txt", "d"}};
// What an incremental package from the old to the new holds.
const Tree kChanges = {{"KVXClient", "#!/bin/sh\nnew\n"}, {"b.txt", "b new"}, {"c/d.txt", "d"}};

// An installation tree: <root>/shell/ the launcher's folder, <root>/client/ the clients.
class ShellInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        fs::create_directories(temp.Path() + "shell");
        unsetenv("KVX_SHELL_TEST_KILL_AT");
    }
    std::string Root() const { return temp.Path() + "client/"; }
    CString W(const std::string& utf8) const { return os::text::FromUtf8(utf8); }
    // A package made of a tree, the program executable.
    std::string Package(const std::string& name, const Tree& tree)
    {
        const std::string folder = temp.Path() + "make/" + name;
        for (const auto& [file, bytes] : tree) Put(folder + "/" + file, bytes);
        if (tree.count("KVXClient"))
            fs::permissions(folder + "/KVXClient", fs::perms::owner_exec, fs::perm_options::add);
        const std::string zip = temp.Path() + "shell/download/" + name + ".zip";
        fs::create_directories(temp.Path() + "shell/download");
        EXPECT_NE(PACKER_NS::CFaceZip::Zip(W(folder), W(zip)), 0);
        return zip;
    }
    // 1.0.0 installed and listed.
    void InstallOld()
    {
        for (const auto& [file, bytes] : kOld) Put(Root() + "1.0.0/" + file, bytes);
        CClientMng list(paths);
        list.Load();  // the folder found, then listed in the file
        ASSERT_TRUE(list.Save());
    }
    std::vector<std::wstring> Listed() const { return ShellTestKit::ListedVersions(paths); }
    std::vector<std::string> Folders() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Root())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestKit::TempFolder temp{"kvx-shell-install"};
    CShellWaypoints paths{CString(os::text::FromUtf8(temp.Path())) + L"shell"};
};

}  // namespace

TEST_F(ShellInstall, AFullPackageBecomesAListedRunnableClient)
{
    const std::string zip = Package("1.0.1", kNew);
    CClientMng list(paths);
    list.Load();
    CClientInstall install(paths, list);
    CString line;
    ASSERT_TRUE(install.Install({W(zip), L"1.0.1", L"0.0.0", false, false}, line)) << os::text::ToUtf8(line);
    EXPECT_EQ(Read(Root() + "1.0.1"), kNew);
    EXPECT_NE(fs::status(Root() + "1.0.1/KVXClient").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.1"});
    EXPECT_EQ(std::wstring(install.Installed().path), std::wstring(W(Root() + "1.0.1/")));
    EXPECT_EQ(Folders(), std::vector<std::string>{"1.0.1"});
}

TEST_F(ShellInstall, AnUpgradeBuildsOnTheInstalledVersionWhichGoesOnlyAfterTheListIsSaved)
{
    InstallOld();
    const std::string zip = Package("1.0.1", kChanges);
    CClientMng list(paths);
    list.Load();
    CClientInstall install(paths, list);
    CString line;
    ASSERT_TRUE(install.Install({W(zip), L"1.0.1", L"1.0.0", true, true}, line)) << os::text::ToUtf8(line);
    EXPECT_EQ(Read(Root() + "1.0.1"), kNew);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.1"});
    EXPECT_EQ(Folders(), std::vector<std::string>{"1.0.1"});

    // Kept beside ("以后再说" decided elsewhere; here: not replacing) the old one stays listed.
    const std::string again = Package("1.0.2", kNew);
    ASSERT_TRUE(install.Install({W(again), L"1.0.2", L"1.0.1", false, false}, line));
    EXPECT_EQ((std::vector<std::wstring>{L"1.0.2", L"1.0.1"}), Listed());

    // An incremental package of a full download against the nearest base (not replacing): built on a
    // copy of the base, which stays installed and listed as it was.
    for (const auto& [file, bytes] : kOld) Put(Root() + "1.1.9/" + file, bytes);
    CClientMng withBase(paths);
    withBase.Load();
    withBase.AddClient({L"$ROOT\\client\\1.1.9", L"1.1.9"});
    ASSERT_TRUE(withBase.Save());
    CClientInstall onBase(paths, withBase);
    const std::string changes = Package("1.2.0", kChanges);
    ASSERT_TRUE(onBase.Install({W(changes), L"1.2.0", L"1.1.9", true, false}, line)) << os::text::ToUtf8(line);
    EXPECT_EQ(Read(Root() + "1.2.0"), kNew);
    EXPECT_EQ(Read(Root() + "1.1.9"), kOld);
    EXPECT_EQ((std::vector<std::string>{"1.0.1", "1.0.2", "1.1.9", "1.2.0"}), Folders());
    std::vector<std::wstring> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::wstring>{L"1.0.1", L"1.0.2", L"1.1.9", L"1.2.0"}), listed);
}

// Bad input loses nothing: the installed client stays complete and listed, no staging stays, and
// the log line names what failed.
TEST_F(ShellInstall, AFailedUnpackLeavesTheInstalledClient)
{
    InstallOld();
    // Outside the download folder, which a failure empties.
    const std::string evil = temp.Path() + "evil.zip";
    ASSERT_TRUE(TestKit::WriteZip(evil, {{"../x", "x"}}));
    Put(temp.Path() + "shell/share/part", "p");
    Put(temp.Path() + "shell/download/1.0.1.zip", "p");
    const struct {
        std::string package;
        bool incremental;
        std::string line;
    } cases[] = {
        {evil, false, "无法解压文件" + evil + "! 错误码:"},
        {evil, true, "无法解压文件" + evil + "! 错误码:"},
        {temp.Path() + "shell/download/none.zip", false,
         "解压文件" + temp.Path() + "shell/download/none.zip" + "不存在! 错误码:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CClientMng list(paths);
        list.Load();
        CClientInstall install(paths, list);
        CString line;
        EXPECT_FALSE(install.Install({W(c.package), L"1.0.1", L"1.0.0", c.incremental, true}, line));
        EXPECT_EQ(os::text::ToUtf8(line).rfind(c.line, 0), 0u) << os::text::ToUtf8(line) << "\n" << c.line;
        EXPECT_EQ(Read(Root() + "1.0.0"), kOld);
        EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.0"});
        EXPECT_EQ(Folders(), std::vector<std::string>{"1.0.0"});
        EXPECT_TRUE(fs::is_empty(temp.Path() + "shell/share"));
        EXPECT_TRUE(fs::is_empty(temp.Path() + "shell/download"));
    }
    // An incremental package whose base is gone fails rather than install the changes alone.
    const std::string zip = Package("1.0.1", kChanges);
    CClientMng list(paths);
    list.Load();
    CClientInstall install(paths, list);
    CString line;
    EXPECT_FALSE(install.Install({W(zip), L"1.0.1", L"0.9.0", true, true}, line));
    EXPECT_EQ(Folders(), std::vector<std::string>{"1.0.0"});
}

// A version text that is no version (from a server that answers so) makes no folder and lists nothing.
TEST_F(ShellInstall, AVersionThatIsNoNumberMakesNoFolder)
{
    InstallOld();
    const std::string zip = Package("evil", kNew);
    for (const wchar_t* version : {L"abc", L"-rf", L"../1.0.1", L"1.0.1/.."}) {
        SCOPED_TRACE(os::text::ToUtf8(version));
        CClientMng list(paths);
        list.Load();
        CClientInstall install(paths, list);
        CString line;
        EXPECT_FALSE(install.Install({W(zip), version, L"1.0.0", false, false}, line));
        EXPECT_EQ(line, CString(L"版本号") + version + L"无效");
        EXPECT_EQ(Folders(), std::vector<std::string>{"1.0.0"});
        EXPECT_EQ(Listed(), std::vector<std::wstring>{L"1.0.0"});
    }
}

// A launcher killed at any step of an upgrade leaves the old or the new client complete and listed
// (never a listed folder that is incomplete or gone), and the next start clears the staging.
TEST_F(ShellInstall, KilledAtAnyStepTheNextStartFindsACompleteListedClient)
{
    for (const char* step : {"base-copied", "unpacking", "renamed", "list-saved", "removing"}) {
        SCOPED_TRACE(step);
        fs::remove_all(Root());
        fs::remove_all(temp.Path() + "shell/shconfig");
        InstallOld();
        const std::string zip = Package("1.0.1", kChanges);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("KVX_SHELL_TEST_KILL_AT", step, 1);
            CClientMng list(paths);
            list.Load();
            CClientInstall install(paths, list);
            CString line;
            install.Install({W(zip), L"1.0.1", L"1.0.0", true, true}, line);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not reached";

        CClientMng list(paths);
        list.Load();
        CClientInstall(paths, list).RemoveLeftovers();
        for (const std::string& name : Folders()) EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
        ASSERT_FALSE(Listed().empty());
        for (const std::wstring& version : Listed()) {
            const Tree tree = Read(Root() + os::text::ToUtf8(version));
            EXPECT_EQ(tree, version == L"1.0.0" ? kOld : kNew) << os::text::ToUtf8(version);
        }
    }
}
