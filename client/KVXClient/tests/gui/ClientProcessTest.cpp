#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "FerryLink/FerryLink.h"
#include "FerryStubKit/StubRecord.h"
#include "KVXClient/ClientApp.h"
#include "SignInServer.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TransferRecords/TransferRecords.h"
#include "os/FileLock.h"
#include "os/NamedEvent.h"
#include "os/RuntimeFolder.h"

namespace fs = std::filesystem;

namespace {

// The clients, transfer managers and events of these tests meet no other test program's on the bus.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-client-rt");

constexpr const char* kAddinListLock = "UIAddin.test.lock";

// KVXClient in a tree of its own: the program copied (so its program folder is the tree's), the
// build's libraries and add-ins linked, the configuration files copied (the client writes beside
// them).
bool InstallClient(const TestKit::InstallTree& tree)
{
    const fs::path build = TestKit::InstallTree::BuildDir();
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        const std::string name = entry.path().filename().string();
        bool ok = true;
        if (name == "KVXClient") {
            ok = tree.CopyFromBuild(name);
        } else if (name == "config") {
            // Other test programs put a list of their own in the build's "UIAddin.ini" for a while,
            // under this lock: the copy takes the shipped list.
            os::FileLock addinList(os::text::FromUtf8((entry.path() / kAddinListLock).string()));
            os::FileLockGuard hold(addinList);
            fs::create_directories(tree.ExeDir() + name);
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
                const std::string fileName = file.path().filename().string();
                if (fileName == kAddinListLock) continue;
                ok = ok && (file.is_regular_file() ? tree.CopyFromBuild("config/" + fileName)
                                                   : tree.LinkFromBuild("config/" + fileName));
            }
        } else if (name == "common") {
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
                if (file.path().filename() != "template") ok = ok && tree.LinkFromBuild("common/" + file.path().filename().string());
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path() / "template"))
                ok = ok && tree.LinkFromBuild("common/template/" + file.path().filename().string());
        } else {
            ok = tree.LinkFromBuild(name);
        }
        if (!ok) return false;
    }
    return true;
}

// The launcher's mapping and event for one start.
struct HandOff {
    HandOff()
        : eventName(L"kvx-client-test-ev-" + CString(std::to_wstring(getpid()))),
          mappingName(L"kvx-client-test-map-" + CString(std::to_wstring(getpid()))),
          mappingPath(os::NativePath(os::GetRuntimeFolder() + os::RuntimeFileName(mappingName))),
          event(os::NamedEvent::Create(eventName))
    {
    }
    ~HandOff() { ::unlink(mappingPath.c_str()); }
    void WriteMapping(const std::string& digest)
    {
        std::string bytes(72, '\0');
        bytes.replace(8, digest.size(), digest);
        std::ofstream(mappingPath, std::ios::binary) << bytes;
        ::chmod(mappingPath.c_str(), 0600);
    }
    std::string Mapping() const
    {
        std::ifstream in(mappingPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Line(const std::string& user, const std::string& digest, const std::string& server) const
    {
        return user + "$$" + digest + "$$" + server + "$$" + os::text::ToUtf8(eventName) + "$$" + os::text::ToUtf8(mappingName);
    }
    CString eventName;
    CString mappingName;
    std::string mappingPath;
    std::unique_ptr<os::NamedEvent> event;
};

const std::vector<std::string> kLogPrompts = {std::string(KVXClient::kLogPromptsVariable) + "=1"};

}  // namespace

// One client process of the build's tests at a time: each takes the user's single-instance lock.
class ClientProcess : public SignInServerTest {
protected:
    void SetUp() override
    {
        m_serial = HoldClientStartUpLock();
        SignInServerTest::SetUp();
        ASSERT_TRUE(m_tree.Ok());
        ASSERT_TRUE(InstallClient(m_tree));
        ASSERT_TRUE(m_handOff.event);
    }
    void TearDown() override
    {
        SignInServerTest::TearDown();
        m_serial->Unlock();
    }
    std::string Server() const { return os::text::ToUtf8(Address()); }

    std::unique_ptr<os::FileLock> m_serial;

    TestKit::InstallTree m_tree{"kvx-client"};
    HandOff m_handOff;
};

TEST_F(ClientProcess, AWrongDigestIsReportedThroughTheMappingAndTheProcessEnds)
{
    m_handOff.WriteMapping("");
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", os::text::ToUtf8(Md5Of(L"wrong")), Server())}, kLogPrompts);
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_EQ(m_handOff.Mapping().substr(0, 8), std::string("8\0\0\0\0\0\0\0", 8));
    EXPECT_TRUE(m_handOff.event->IsSet());
}

TEST_F(ClientProcess, FourOrSixFieldsOpenTheDialogAndLeaveEventAndMappingAlone)
{
    m_handOff.WriteMapping("");
    const std::string six = m_handOff.Line("admin", "d", Server()) + "$$x";
    const std::string four = "admin$$d$$" + Server() + "$$" + os::text::ToUtf8(m_handOff.eventName);
    for (const std::string& line : {four, six}) {
        auto client = m_tree.Start("KVXClient", {line}, kLogPrompts);
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
        EXPECT_NE(client->Output().find("dialog 161"), std::string::npos) << client->Output();
        EXPECT_EQ(m_handOff.Mapping(), std::string(72, '\0'));
        EXPECT_FALSE(m_handOff.event->IsSet());
    }
}

TEST_F(ClientProcess, TheDigestInTheMappingSignsInAndTheFrameComesUp)
{
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())}, kLogPrompts);
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    EXPECT_FALSE(client->Ended()) << client->Output();
    const std::string mapping = m_handOff.Mapping();
    EXPECT_EQ(mapping.substr(0, 8), std::string("1\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(mapping.substr(8), std::string(64, '\0'));
}

// The program signed in as admin: its ribbon's "工程文件" opens the project desk, which the logging
// prompter reports instead of showing.
TEST_F(ClientProcess, TheRibbonsProjectFilesButtonOpensTheDesk)
{
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())},
                               {kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01000004"});
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    const std::string desk = "dialog 11017 \"工程文件\"";
    for (int i = 0; i < 600 && client->Output().find(desk) == std::string::npos && !client->Ended(); ++i) client->WaitForEnd(100);
    EXPECT_NE(client->Output().find(desk), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
    client->Kill();
}

// The shipped "UIAddin.ini" loads the upload library's module: the ribbon's "上传工程" runs the upload,
// whose file dialog offers the cost files too.
TEST_F(ClientProcess, TheRibbonsUploadButtonRunsTheUploadLibrary)
{
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())},
                               {kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01001001"});
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    const std::string dialog = "open-file dialog (Tavrel工程文件(*.kvx;*.tozj;*.qvzj)|";
    for (int i = 0; i < 600 && client->Output().find(dialog) == std::string::npos && !client->Ended(); ++i) client->WaitForEnd(100);
    EXPECT_NE(client->Output().find(dialog), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
    client->Kill();
}

// The shipped "UIAddin.ini" loads the cockpit library: its ribbon button "驾驶舱" has the command, which
// goes through the command's assist to the quantity tree; with several models checked there, the
// assist asks for one.
TEST_F(ClientProcess, TheRibbonsCockpitButtonAsksTheTreeForOneModel)
{
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())},
                               {kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01005001"});
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    const std::string box = "[提示] 请选择单个单位工程!";
    for (int i = 0; i < 600 && client->Output().find(box) == std::string::npos && !client->Ended(); ++i) client->WaitForEnd(100);
    EXPECT_NE(client->Output().find(box), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
    client->Kill();
}

TEST_F(ClientProcess, ASecondClientSaysSoAndTheFirstKeepsRunning)
{
    // The first client hangs in its sign-in on a server that never answers.
    TestKit::LoopbackHttpServer silent;
    silent.Push({"", "", true});
    const std::string server = "127.0.0.1:" + std::to_string(silent.Port());
    m_handOff.WriteMapping("");
    auto first = m_tree.Start("KVXClient", {m_handOff.Line("admin", "digest", server)}, kLogPrompts);
    ASSERT_TRUE(first);
    os::FileLock probe(os::GetRuntimeFolder() + os::RuntimeFileName(KVXClient::kInstanceName));
    bool held = false;
    for (int i = 0; i < 3000 && !held && !first->Ended(); ++i) {
        held = !probe.TryLock();
        if (!held) {
            probe.Unlock();
            first->WaitForEnd(10);
        }
    }
    ASSERT_TRUE(held) << first->Output();

    auto second = m_tree.Start("KVXClient", {}, kLogPrompts);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->WaitForEnd(60000));
    EXPECT_NE(second->Output().find("已经有一个相同程序正在运行!"), std::string::npos) << second->Output();
    EXPECT_FALSE(first->WaitForEnd(0));
    EXPECT_FALSE(m_handOff.event->IsSet());
    first->Kill();
}

// Files of a name anywhere in the client's tree.
int FilesNamed(const std::string& root, const std::string& name)
{
    int n = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == name) ++n;
    return n;
}

TEST_F(ClientProcess, ASignInElsewhereEndsTheClientAtItsNextKeepAlive)
{
    // Each part not installed says so once at start (the tree's log folder is the build's); the project
    // tree, the project desk, the 3-D view and the cockpit are linked and the transfer manager is built
    // beside the client, so they say nothing.
    const std::vector<CString> missing = {L"报表尚未安装", L"本机处理任务尚未安装", L"启动壳尚未安装"};
    const int show3DBefore = LogCount(L"三维视图尚未安装");
    const int cockpitBefore = LogCount(L"驾驶舱尚未安装");
    std::vector<int> before;
    for (const CString& line : missing) before.push_back(LogCount(line));
    const int treeBefore = LogCount(L"工程树尚未安装");
    const int deskBefore = LogCount(L"工程文件尚未安装");
    const int ferryBefore = LogCount(L"上传下载尚未安装");
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())},
                               {kLogPrompts[0], std::string(KVXClient::kKeepAlivePeriodVariable) + "=300"});
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    ASSERT_FALSE(client->Ended()) << client->Output();
    for (size_t i = 0; i < missing.size(); ++i) EXPECT_EQ(LogCount(missing[i]), before[i] + 1) << os::text::ToUtf8(missing[i]);
    EXPECT_EQ(LogCount(L"工程树尚未安装"), treeBefore);
    EXPECT_EQ(LogCount(L"工程文件尚未安装"), deskBefore);
    EXPECT_EQ(LogCount(L"上传下载尚未安装"), ferryBefore);
    EXPECT_EQ(LogCount(L"三维视图尚未安装"), show3DBefore);
    EXPECT_EQ(LogCount(L"驾驶舱尚未安装"), cockpitBefore);

    // admin signs in here: the client's next keep-alive finds its session taken.
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), 1);
    ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_NE(client->Output().find("同一账号在别处登录，您被迫下线!"), std::string::npos) << client->Output();
    EXPECT_EQ(FilesNamed(m_tree.Root(), "Clientlog.ini"), 1);
    EXPECT_EQ(FilesNamed(m_tree.Root(), "shellcfg.ini"), 0);
    Oper()->NotifyExit();
}

// The running client hands an upload to the transfer manager through the data layer's seam, which
// the client fills with FerryLink: a transfer manager kept hidden in its tray is raised and takes the
// task without a second start; when none runs, the client starts one from its program folder. The
// hand-off comes from a module add-in the client loads once signed in (`UploadProbe`).
TEST_F(ClientProcess, AnUploadOfTheRunningClientIsHandedToTheTransferManager)
{
    FerryStubKit::StubRecord stub(m_tree.Root() + "ferry-record");
    ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(m_tree.ExeDir()));
    std::ofstream(m_tree.ExeDir() + "config/UIAddin.ini") << "[count]\ncount=1\n[addin]\nname0=UploadProbe.dll\n";
    const std::string answerFile = m_tree.Root() + "probe-answer";
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "hidden in its tray" : "not running");
        if (running) {
            stub.Set("KVX_FERRYSTUB_HIDDEN", "1");
            stub.Apply();
            FerryLink::CFerryLink starter(CString(os::text::FromUtf8(m_tree.ExeDir())));
            starter.SetWaitSteps(1200, 100);
            ASSERT_TRUE(starter.FindFerryWindow().has_value());
            ASSERT_FALSE(os::bus::FindWindow(FerryLink::kFerryTitle)->visible);
        }
        fs::remove(answerFile);
        m_handOff.event->Reset();
        m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
        std::vector<std::string> env = stub.Environment();
        env.push_back(kLogPrompts[0]);
        env.push_back("KVX_UPLOAD_PROBE_OUT=" + answerFile);
        auto client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())}, env);
        ASSERT_TRUE(client);
        ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
        for (int i = 0; i < 600 && !fs::exists(answerFile) && !client->Ended(); ++i) client->WaitForEnd(100);
        std::ifstream answer(answerFile);
        std::string text((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "1") << client->Output();
        EXPECT_EQ(stub.Starts().size(), 1u);
        EXPECT_EQ(stub.Raises().size(), 1u);
        ASSERT_EQ(stub.Received(), std::vector<std::string>{"1-7001.bin"});
        StULInParam task;
        ASSERT_TRUE(TextArchive::LoadFromText(stub.Payload("1-7001.bin"), task));
        EXPECT_EQ(task.UsrName, L"admin");
        EXPECT_EQ(task.ClientType, L"qx");
        EXPECT_EQ(task.ProjName, L"住宅楼");
        EXPECT_EQ(task.ProjAttr, L"ProjAttr$$ZJ$$test");
        client->Kill();
        stub.EndStubs();
    }
}
