#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "KVXClient/ShellAssist.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The launcher's mapping: a zeroed file of 72 bytes in the runtime folder, the digest at byte 8.
class LauncherMapping {
public:
    explicit LauncherMapping(const std::string& digest = "")
        : m_name(L"kvx-test-map-" + CString(std::to_wstring(getpid()))),
          m_path(os::NativePath(os::GetRuntimeFolder() + os::RuntimeFileName(m_name)))
    {
        std::string bytes(72, '\0');
        bytes.replace(8, digest.size(), digest);
        std::ofstream(m_path, std::ios::binary) << bytes;
        ::chmod(m_path.c_str(), 0600);
    }
    ~LauncherMapping() { ::unlink(m_path.c_str()); }
    const CString& Name() const { return m_name; }
    std::string Bytes() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    CString m_name;
    std::string m_path;
};

class ShellAssist : public ::testing::Test {
protected:
    void TearDown() override { CShellAssist::DestroyInstance(); }
};

}  // namespace

TEST_F(ShellAssist, OnlyFiveFieldsAreTheLaunchersHandOff)
{
    // The launcher's hand-off pauses 600 ms before it is read; no other line waits.
    using Clock = std::chrono::steady_clock;
    for (const wchar_t* line : {L"", L"admin$$d$$127.0.0.1:1$$ev", L"admin$$d$$127.0.0.1:1$$ev$$map$$x", L"admin"}) {
        const Clock::time_point start = Clock::now();
        CShellAssist::GetInstance()->ParseCommandLine(line);
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(600)) << os::text::ToUtf8(line);
        EXPECT_FALSE(CShellAssist::GetInstance()->IsStartedByShell()) << os::text::ToUtf8(line);
        CShellAssist::DestroyInstance();
    }
    CShellAssist* shell = CShellAssist::GetInstance();
    const Clock::time_point start = Clock::now();
    shell->ParseCommandLine(L"张工$$0123456789abcdef0123456789abcdef$$127.0.0.1:8080$$ev$$map");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_TRUE(shell->IsStartedByShell());
    EXPECT_EQ(shell->GetUserName(), L"张工");
    EXPECT_EQ(shell->GetPassword(), L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(shell->GetServerName(), L"127.0.0.1:8080");
}

TEST_F(ShellAssist, TheDigestComesFromTheMappingAndIsWipedAndTheResultGoesBack)
{
    const std::string digest = "0192023a7bbd73250516f069df18b500";
    LauncherMapping mapping(digest);
    CShellAssist* shell = CShellAssist::GetInstance();
    shell->ParseCommandLine(L"admin$$$$127.0.0.1:8080$$ev$$" + mapping.Name());
    EXPECT_EQ(shell->GetPassword(), CString(os::text::FromUtf8(digest)));
    EXPECT_EQ(mapping.Bytes(), std::string(72, '\0'));

    shell->SetLoginResult(10054);
    EXPECT_EQ(mapping.Bytes().substr(0, 8), std::string("10054\0\0\0", 8));
    shell->SetLoginResult(8);
    EXPECT_EQ(mapping.Bytes().substr(0, 8), std::string("8\0\0\0\0\0\0\0", 8));
}

TEST_F(ShellAssist, AMissingMappingIsNeverCreatedAndTheEventIsSetOnce)
{
    const CString eventName = L"kvx-test-ev-" + CString(std::to_wstring(getpid()));
    auto event = os::NamedEvent::Create(eventName);
    ASSERT_TRUE(event);
    CShellAssist* shell = CShellAssist::GetInstance();
    shell->ParseCommandLine(L"admin$$d$$127.0.0.1:8080$$" + eventName + L"$$kvx-test-missing-map");
    shell->SetLoginResult(8);
    EXPECT_FALSE(os::PathExists(os::GetRuntimeFolder() + os::RuntimeFileName(L"kvx-test-missing-map")));
    EXPECT_FALSE(event->IsSet());
    shell->NotifyShell();
    EXPECT_TRUE(event->IsSet());
}

// A running launcher holds the update back; once it has ended the files are copied (never a link)
// and the source goes.
TEST(ShellUpdate, WaitsForTheLauncherCopiesRegularFilesAndRemovesTheSource)
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    const fs::path source = os::NativePath(paths->GetExeDir() + L"shell update");
    const fs::path target = os::NativePath(paths->GetShellDir());
    const std::string name = "kvx-test-update-" + std::to_string(getpid());
    fs::create_directories(source / name);
    std::ofstream(source / name / "KVXShell.cfg") << "new";
    fs::create_symlink("/etc/hostname", source / name / "link");

    TestKit::TempFolder temp("kvx-launcher");
    const std::string launcher = temp.Path() + "KVXShell";
    fs::copy_file("/bin/sleep", launcher);
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(os::process::Start(os::text::FromUtf8(launcher), {L"60"}, pid, L""));

    EXPECT_FALSE(CShellAssist::InstallShellUpdate(std::chrono::milliseconds(200)));
    EXPECT_TRUE(fs::exists(source / name / "KVXShell.cfg"));
    EXPECT_FALSE(fs::exists(target / name));

    ASSERT_TRUE(os::process::Terminate(pid));
    EXPECT_TRUE(CShellAssist::InstallShellUpdate(std::chrono::seconds(30)));
    std::ifstream copied(target / name / "KVXShell.cfg");
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / name / "link")));
    EXPECT_FALSE(fs::exists(source));
    fs::remove_all(target / name);
}

// A sign-in the launcher handed over that failed ends with the event set and the launcher's files
// left where they are; a successful one installs them.
TEST_F(ShellAssist, OnlyASuccessfulHandOffInstallsTheLaunchersFiles)
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    const fs::path source = os::NativePath(paths->GetExeDir() + L"shell update");
    const fs::path target = os::NativePath(paths->GetShellDir());
    const std::string name = "kvx-test-handoff-" + std::to_string(getpid());
    const struct {
        int result;
        bool installed;
    } cases[] = {{7, false}, {1, true}};
    for (const auto& c : cases) {
        fs::create_directories(source / name);
        std::ofstream(source / name / "KVXShell.cfg") << "new";
        const CString eventName = L"kvx-test-ev-" + CString(std::to_wstring(getpid()));
        auto event = os::NamedEvent::Create(eventName);
        ASSERT_TRUE(event);
        LauncherMapping mapping;
        CShellAssist* shell = CShellAssist::GetInstance();
        shell->ParseCommandLine(L"admin$$d$$127.0.0.1:8080$$" + eventName + L"$$" + mapping.Name());
        shell->SetLoginResult(c.result);
        shell->NotifyShell();
        EXPECT_TRUE(event->IsSet()) << c.result;
        EXPECT_EQ(mapping.Bytes().substr(0, 2), std::to_string(c.result) + std::string(1, '\0')) << c.result;
        EXPECT_EQ(fs::exists(target / name / "KVXShell.cfg"), c.installed) << c.result;
        EXPECT_EQ(fs::exists(source / name / "KVXShell.cfg"), !c.installed) << c.result;
        CShellAssist::DestroyInstance();
        fs::remove_all(target / name);
        fs::remove_all(source);
    }
}
