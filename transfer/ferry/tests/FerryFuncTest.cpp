#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FerryFunc.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using Ferry::CFerryFunc;

namespace {

// A client window in this process that counts what it gets.
struct ClientWindow {
    ClientWindow(const CString& title, bool visible = true)
        : window(
              title,
              [this](const os::COPYDATASTRUCT& data) -> std::intptr_t {
                  codes.push_back(static_cast<int>(data.dwData));
                  return 1;
              },
              nullptr, visible)
    {}
    std::vector<int> codes;
    os::bus::BusWindow window;
};

class ClientSends : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        folder = os::text::FromUtf8(temp.Path());
        CFerryFunc::GetInstance()->SetPlaces({folder, folder, os::GetProgramFolder()});
        Title(L"qx", L"Tavrel Polvane");
    }
    void TearDown() override { CFerryFunc::GetInstance()->SetPlaces(CFerryFunc::DefaultPlaces()); }
    void Title(const wchar_t* key, const wchar_t* title)
    {
        os::WritePrivateProfileString(L"client", key, title, folder + L"ClientWndTitle.ini");
    }
    static bool Send(int code, const CString& clientType)
    {
        std::string payload = "x";
        os::COPYDATASTRUCT data;
        data.dwData = static_cast<std::uintptr_t>(code);
        data.cbData = 1;
        data.lpData = payload.data();
        return CFerryFunc::GetInstance()->SendToClients(data, clientType);
    }
    std::string Log()
    {
        std::string bytes;
        os::ReadFile(folder + L"Ferry.log", bytes);
        return bytes;
    }

    TestKit::TempFolder temp{"kvx-ferry-func"};
    CString folder;
};

}  // namespace

// The configured title by the lower-cased client type, the default, the 259-character cut.
TEST_F(ClientSends, TheTitleComesFromTheSettingsByTheLowerCasedType)
{
    EXPECT_EQ(CFerryFunc::GetInstance()->GetClientTitle(L"QX"), L"Tavrel Polvane");
    EXPECT_EQ(CFerryFunc::GetInstance()->GetClientTitle(L"fq"), L"Tavrel QX");
    Title(L"fq", CString(300, L'T').c_str());
    EXPECT_EQ(CFerryFunc::GetInstance()->GetClientTitle(L"FQ").GetLength(), 259);
    os::DeleteFile(folder + L"ClientWndTitle.ini");
    EXPECT_EQ(CFerryFunc::GetInstance()->GetClientTitle(L"qx"), L"Tavrel QX");
}

// Which windows get a report: the configured title ignoring case, visible windows only, every
// matching window; the fallbacks by the exact client type and exact (QX, FQ) or contained (QK)
// titles.
TEST_F(ClientSends, WindowsAreFoundByTitleThenByTheFallback)
{
    Title(L"qk", L"Plan Desk");
    Title(L"qkproduct", L"Tavrel Plan");
    ClientWindow upper(L"TAVREL POLVANE");
    ClientWindow exact(L"Tavrel Polvane");
    ClientWindow hidden(L"Tavrel Polvane", false);
    ClientWindow qx(L"Tavrel QX");
    ClientWindow qxOtherCase(L"tavrel qx");
    ClientWindow fq(L"Tavrel FQ");
    ClientWindow qk(L"Tavrel Plan 2026");
    const struct {
        const wchar_t* clientType;
        bool sent;
        std::vector<ClientWindow*> receivers;
    } cases[] = {
        {L"qx", true, {&upper, &exact}},
        {L"QX", true, {&upper, &exact}},
        {L"fq", true, {&fq}},  // no "fq" title: the default "Tavrel QX" matches neither case of it
        {L"qk", true, {&qk}},
        {L"QK", true, {&qk}},
        {L"Qk", false, {}},
        {L"zz", true, {&qx, &qxOtherCase}},  // the default title, ignoring case
    };
    Title(L"fq", L"No Such Window");
    for (const auto& c : cases) {
        for (ClientWindow* w : {&upper, &exact, &hidden, &qx, &qxOtherCase, &fq, &qk}) w->codes.clear();
        EXPECT_EQ(Send(FERRY_MSG_OPEN_READY, c.clientType), c.sent) << c.clientType;
        for (ClientWindow* w : {&upper, &exact, &hidden, &qx, &qxOtherCase, &fq, &qk}) {
            const bool expected = std::find(c.receivers.begin(), c.receivers.end(), w) != c.receivers.end();
            EXPECT_EQ(w->codes.size(), expected ? 1u : 0u)
                << c.clientType << " " << os::text::ToUtf8(w->window.GetTitle());
        }
    }
}

// A window's title is compared by its first 259 characters, as far as the configured title reaches:
// a client whose long title goes on past the cut is found, and its cut title is logged.
TEST_F(ClientSends, ALongWindowTitleIsComparedByItsFirst259Characters)
{
    const CString title = CString(259, L'T') + L"Polvane";
    Title(L"qx", title.c_str());
    ClientWindow client(title);
    EXPECT_TRUE(Send(FERRY_MSG_OPEN_READY, L"qx"));
    EXPECT_EQ(client.codes, std::vector<int>{FERRY_MSG_OPEN_READY});
    EXPECT_EQ(Log().find("Polvane"), std::string::npos);
}

// "QX" has no fallback: the fallback compares "qx" exactly; "qx" finds only the exact fallback title.
TEST_F(ClientSends, TheQXFallbackIsExact)
{
    Title(L"qx", L"Nobody");
    ClientWindow otherCase(L"tavrel qx");
    EXPECT_FALSE(Send(FERRY_MSG_OPEN_READY, L"QX"));
    EXPECT_FALSE(Send(FERRY_MSG_OPEN_READY, L"qx"));
    ClientWindow exact(L"Tavrel QX");
    EXPECT_FALSE(Send(FERRY_MSG_OPEN_READY, L"QX"));
    EXPECT_TRUE(Send(FERRY_MSG_OPEN_READY, L"qx"));
    EXPECT_EQ(exact.codes, std::vector<int>{FERRY_MSG_OPEN_READY});
    EXPECT_TRUE(otherCase.codes.empty());
    EXPECT_NE(Log().find(os::text::ToGbk(L"查找失败，执行后续操作")), std::string::npos);
}

// Each enumerated window adds the two lines, in GBK with the time in front and CR LF after.
TEST_F(ClientSends, TheLogHasALinePairPerWindow)
{
    ClientWindow a(L"甲");
    ClientWindow b(L"乙");
    ASSERT_FALSE(Send(FERRY_MSG_OPEN_READY, L"qx"));
    const std::string log = Log();
    const std::string pair = "]EnumKVXWindowsProc\r\n";
    int pairs = 0;
    for (size_t at = log.find(pair); at != std::string::npos; at = log.find(pair, at + 1)) ++pairs;
    EXPECT_EQ(pairs, static_cast<int>(os::bus::EnumWindows().size()));
    EXPECT_NE(log.find("]Tavrel Polvane\r\n"), std::string::npos);
    EXPECT_NE(log.find(os::text::ToGbk(L"]查找失败，执行后续操作\r\n")), std::string::npos);
    EXPECT_EQ(log.front(), '[');
    EXPECT_EQ(log.substr(20, 1), "]");  // "[YYYY-MM-DD HH:MM:SS]"
    EXPECT_EQ(CFerryFunc::FormatLogTime(0).GetLength(), 21);
}

// The record with the user's password (7004) goes only to windows of programs from Ferry's folder;
// the others still get 7003, 7005 and 7006.
TEST_F(ClientSends, TheExtractRecordGoesOnlyToProgramsOfFerrysFolder)
{
    TestKit::InstallTree tree("kvx-ferry-other");
    ASSERT_TRUE(tree.Ok());
    ASSERT_TRUE(tree.CopyFromBuild("FerryStub"));
    const std::string record = tree.Root() + "record";
    ASSERT_TRUE(os::CreateDirectory(os::text::FromUtf8(record)));
    auto other = tree.Start(
        "FerryStub", {},
        {"KVX_FERRYSTUB_RECORD=" + record, "KVX_FERRYSTUB_TITLE=Tavrel Polvane", "KVX_FERRYSTUB_LIFE_MS=30000"});
    ASSERT_TRUE(other && other->Started());
    for (int i = 0; i < 500 && os::bus::FindWindows(L"Tavrel Polvane").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(os::bus::FindWindows(L"Tavrel Polvane").size(), 1u);
    ClientWindow own(L"Tavrel Polvane");
    for (int code : {FERRY_MSG_OPEN_READY, FERRY_MSG_UPLOAD_EXTRACT, FERRY_MSG_UPLOAD_PAUSED, FERRY_MSG_UPLOAD_DELETED})
        EXPECT_TRUE(Send(code, L"qx")) << code;
    EXPECT_EQ(own.codes, (std::vector<int>{7003, 7004, 7005, 7006}));
    std::vector<std::string> got;
    for (const os::FindEntry& e : os::FindFiles(os::text::FromUtf8(record + "/*.bin")))
        got.push_back(os::text::ToUtf8(e.name));
    EXPECT_EQ(got, (std::vector<std::string>{"1-7003.bin", "2-7005.bin", "3-7006.bin"}));
    // Only the other program's window: 7004 finds no window to go to.
    own.window.SetVisible(false);
    EXPECT_FALSE(Send(FERRY_MSG_UPLOAD_EXTRACT, L"qx"));
}

// The folder searches of the unpacking: the extension on the lower-cased name, names as on disk,
// entries already in the list counted; the first subfolder in the listing order.
TEST_F(ClientSends, FolderSearchesOfTheUnpacking)
{
    for (const wchar_t* name : {L"A.KVX", L"b.kvx", L"c.kvx.bak", L"d.txt"}) os::WriteFile(folder + name, "x");
    os::CreateDirectory(folder + L"zeta");
    os::CreateDirectory(folder + L"Beta");
    os::CreateDirectory(folder + L"x.kvx");
    std::vector<CString> files;
    EXPECT_TRUE(CFerryFunc::FindFilesByExt(L".kvx", files, folder));
    EXPECT_EQ(files, (std::vector<CString>{folder + L"A.KVX", folder + L"b.kvx"}));
    std::vector<CString> none;
    EXPECT_FALSE(CFerryFunc::FindFilesByExt(L".wkp", none, folder));
    none.push_back(L"kept");
    EXPECT_TRUE(CFerryFunc::FindFilesByExt(L".wkp", none, folder));
    CString sub;
    EXPECT_TRUE(CFerryFunc::FindFirstSubfolder(folder, sub));
    EXPECT_EQ(sub, folder + L"Beta");
    EXPECT_FALSE(CFerryFunc::FindFirstSubfolder(folder + L"zeta", sub));
}
