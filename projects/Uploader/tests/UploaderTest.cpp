/*
 * Tests the upload road from the chosen file name to the hand-off, with the fakes of
 * UploaderFakes.h answering for the server. Header and "hash.ini" parsing run on bytes built here,
 * and package reading runs on small zip files. The whole road goes through upload::RunRoad while a
 * ScriptedPrompter answers the file dialog, the boxes and the quantity dialog. The road tests then
 * look at the prompter's failures and at UploadWorld::started, which holds what was handed off.
 * The fixture's temporary folder serves both as the place of the input files and as the uploader's
 * program folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ProjInfoReader.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "UploadDialogs.h"
#include "UploadRoad.h"
#include "UploaderFakes.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/MainWindow.h"
#include "uikit/Prompter.h"
#include "uikit/Window.h"

using namespace uikit;

namespace {

// One header entry: a length byte, the name, the value's length and the value. ("version", "5.1")
// gives 07, "version", 03, "5.1". The short form has a single byte for the value's length, so a
// value must stay below 256 bytes there.
std::string Entry(const std::string& name, const std::string& value, bool wideLength = false)
{
    std::string out(1, static_cast<char>(name.size()));
    out += name;
    if (wideLength) {
        // The wide length is four bytes, lowest first: 511 is written as FF 01 00 00.
        const uint32_t n = static_cast<uint32_t>(value.size());
        for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    } else {
        out += static_cast<char>(value.size());
    }
    return out + value;
}

// Builds a whole output cost file. guidName replaces the name of the second entry, not its value,
// which is how the tests get a misnamed entry.
std::string ToZjHeader(const std::string& guidName = "Guid", const std::string& description = "说明",
                       const std::string& createtime = "2016-01-02 10:20:30")
{
    // The description alone is in GBK and has the four-byte length, so it may exceed what the
    // short form can hold.
    std::string h = Entry("version", "5.1") + Entry(guidName, "{G-1}") + Entry("Md5", "abc123") +
                    Entry("createtime", createtime) +
                    Entry("Description", os::text::ToGbk(os::text::FromUtf8(description)), true);
    // Pads the entries with zeros to the fixed header size. With "body" behind it the file is 2052
    // bytes long, and the space cases count on that length.
    h.resize(2048, '\0');
    return h + "body";
}

// The declaration order matters: dir must exist before fake, which takes its path as the program
// folder. Because w is a reference to fake.world, assigning a fresh UploadWorld to it resets what
// the installed fakes see.
class UploaderFixture : public ::testing::Test {
protected:
    UploaderFixture() : dir("uploader"), fake(Wide(dir.Path())) {}
    CString Write(const std::string& name, const std::string& bytes)
    {
        const CString path = Wide(dir.Path() + name);
        EXPECT_TRUE(os::WriteFile(path, bytes));
        return path;
    }
    CString Zip(const std::string& name, const std::vector<TestKit::ZipEntry>& entries)
    {
        EXPECT_TRUE(TestKit::WriteZip(dir.Path() + name, entries));
        return Wide(dir.Path() + name);
    }
    // A package in the current layout, with "hash.ini" at the top level; the product written there
    // decides how the road treats it.
    CString CivilPackage(const std::string& name = "塔楼.kvx", const std::wstring& product = L"土建预算")
    {
        return Zip(name, {{"hash.ini", HashIni(product)}, {"p/塔楼.wkp", "w"}});
    }
    TestKit::TempFolder dir;
    FakeUploader fake;
    UploadWorld& w = fake.world;
};

}  // namespace

// The date's punctuation comes back as blanks: "2016-01-02 10:20:30" is read as "2016 01 02 10 20
// 30".
TEST(UploadHeader, ReadsTheFiveEntriesWithinTheirLimits)
{
    AnalyzeToZjFileHeader h;
    ASSERT_TRUE(ParseToZjHeader(ToZjHeader(), h));
    EXPECT_EQ(h.version, CString(L"5.1"));
    EXPECT_EQ(h.Guid, CString(L"{G-1}"));
    EXPECT_EQ(h.Md5, CString(L"abc123"));
    EXPECT_EQ(h.createtime, CString(L"2016 01 02 10 20 30"));
    EXPECT_EQ(h.Description, CString(L"说明"));

    // h still holds "{G-1}" from the first parse, so the empty Guid below also shows that a parse
    // clears old values.
    ASSERT_TRUE(ParseToZjHeader(ToZjHeader("GUID"), h));
    EXPECT_TRUE(h.Guid.IsEmpty()) << "a misnamed entry leaves its field empty";
    EXPECT_EQ(h.Md5, CString(L"abc123"));

    // A name length of 200 with that many bytes really behind it, so the length limit is what
    // refuses it and not a lack of data.
    const std::string longName = std::string(1, static_cast<char>(200)) + std::string(200, 'x');
    // Each row breaks one limit. The cut at 40 bytes falls inside the fourth entry: the first
    // three take 12, 11 and 11 bytes, so "createtime" begins at offset 34 and only "creat" of its
    // name is left.
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"name length above 127", longName + ToZjHeader()},
        {"value length above 127", Entry("version", std::string(128, '1')) + ToZjHeader()},
        {"description over 511 bytes", ToZjHeader("Guid", std::string(512, 'd'))},
        {"an entry past 2048 bytes", std::string(ToZjHeader()).substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& c : refused) EXPECT_FALSE(ParseToZjHeader(c.bytes, h)) << c.what;
    // The other side of the description's limit: 511 bytes pass where 512 were refused.
    EXPECT_TRUE(ParseToZjHeader(ToZjHeader("Guid", std::string(511, 'd')), h));
}

TEST_F(UploaderFixture, PackagesOfEachLayoutGiveTheirKindAndIdentity)
{
    // The rebar package is a zip within a zip. The inner one is read into memory before its
    // temporary folder goes away at the end of the block.
    std::string xkb;
    {
        TestKit::TempFolder inner("xkb");
        ASSERT_TRUE(TestKit::WriteZip(inner.Path() + "in.zip", {{"hash.ini", HashIni(L"")}}));
        os::ReadFile(Wide(inner.Path() + "in.zip"), xkb);
    }
    // HashIni returns GBK, so the text is decoded and written again as UTF-16 with the byte order
    // mark FF FE in front.
    const std::string utf16Hash = "\xFF\xFE" + os::text::ToUtf16Le(os::text::FromGbk(HashIni(L"Tekla")));
    // The old layouts are told apart by the files beside "hash.ini": a qva alone is an
    // installation project, a wkp beside it makes it civil works. The extension may be in upper
    // case, and a file with nothing before ".wkp" does not count.
    const struct {
        const char* what;
        std::vector<TestKit::ZipEntry> entries;
        bool ok;
        const wchar_t* kind;
        // The kinds passed to probeVersion. The current layout takes its version 3.2 from
        // "hash.ini" and probes nothing; the old ones get the fake's 9.9.
        std::vector<int> probed;
        const wchar_t* version;
        bool raised;  // the main window brought to the front after the read
    } cases[] = {
        {"current layout", {{"hash.ini", HashIni(L"Revit")}, {"a/x.wkp", "w"}}, true, L"Revit", {}, L"3.2", false},
        {"current layout in UTF-16", {{"hash.ini", utf16Hash}}, true, L"Tekla", {}, L"3.2", false},
        {"old civil works (wkp beside qva)",
         {{"a/hash.ini", HashIni(L"")}, {"a/x.qva", "q"}, {"a/x.wkp", "w"}},
         true,
         L"土建预算",
         {2},
         L"9.9",
         true},
        {"old installation", {{"a/hash.ini", HashIni(L"")}, {"a/X.QVA", "q"}}, true, L"安装预算", {4}, L"9.9", true},
        {"a file named .wkp alone", {{"a/hash.ini", HashIni(L"")}, {"a/.wkp", "w"}}, false, L"", {}, L"", true},
        {"rebar inside its xkb", {{"r.xkb", xkb}}, true, L"钢筋预算", {3}, L"9.9", true},
        {"nothing known", {{"readme.txt", "x"}}, false, L"", {}, L"", true},
    };
    // A local window is registered globally, so it must be unregistered before the test returns.
    // The loop uses only EXPECT checks, which do not leave the function early.
    uikit::Window mainWindow;
    uikit::SetMainWindow(&mainWindow);
    for (const auto& c : cases) {
        fake.probed.clear();
        // Each case overwrites the same file, so files left in the reader's temporary folder could
        // be met by the next case.
        const CString path = Zip("pkg.kvx", c.entries);
        StULFileInfo info;
        ScriptedPrompter prompter;
        // Hidden before each read, so that being visible afterwards can only come from the read.
        mainWindow.ShowWindow(false);
        EXPECT_EQ(CULProjInfoOper().ReadQuantityPackage(path, info), c.ok) << c.what;
        EXPECT_EQ(mainWindow.IsWindowVisible(), c.raised) << c.what;
        EXPECT_TRUE(prompter.Failures().empty()) << c.what;
        EXPECT_FALSE(os::PathExists(CULProjInfoOper::TempFolderOf(path))) << c.what;
        // After a refused package there is no identity to compare.
        if (!c.ok) continue;
        EXPECT_EQ(info.Kind, CString(c.kind)) << c.what;
        EXPECT_EQ(info.GUID, CString(L"{P-1}")) << c.what;
        EXPECT_EQ(info.MD5, CString(L"md5-1")) << c.what;
        EXPECT_EQ(info.CreateTime, CString(L"2016-01-02 10:20:30")) << c.what;
        EXPECT_EQ(info.Version, CString(c.version)) << c.what;
        EXPECT_EQ(fake.probed, c.probed) << c.what;
    }
    uikit::SetMainWindow(nullptr);
}

TEST_F(UploaderFixture, HashIniKeepsTheNonEmptyPathsAndRefusesWhatLacksItsKeys)
{
    CHashFileReader reader;
    reader.SetPath(Write("hash.ini", HashIni(L"土建预算")));
    ASSERT_TRUE(reader.Read());
    // COUNT is 2, but path1 is empty and is dropped, which leaves "a.tozj" as the only path.
    EXPECT_EQ(reader.GetToZjPaths(), std::vector<CString>{L"a.tozj"});
    ScriptedPrompter prompter;
    // Two different refusals in this order: the file without MD5Value first, then the path where
    // no file exists.
    prompter.ExpectBox(L"上传信息错误!", IDOK).ExpectBox(L"不支持旧版本工程，请升级!", IDOK);
    reader.SetPath(Write("hash.ini", HashIni(L"土建预算", false)));
    EXPECT_FALSE(reader.Read());
    reader.SetPath(Wide(dir.Path() + "none.ini"));
    EXPECT_FALSE(reader.Read());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
}

// The roads that end before a dialog or without one: what the user sees and what is handed off.
TEST_F(UploaderFixture, TheRoadWithoutADialogEndsAsTheFileAndTheServerSay)
{
    const CString good = Write("out.tozj", ToZjHeader());
    const CString misnamed = Write("bad.tozj", ToZjHeader("GUID"));
    // A date without a time gives three parts where six are needed.
    const CString short_ = Write("short.tozj", ToZjHeader("Guid", "d", "2016-01-02"));
    // The length byte promises a name of five characters and two follow.
    const CString broken = Write("broken.tozj",
                                 "\x05"
                                 "xx");
    const CString noMd5 = Zip("nomd5.kvx", {{"hash.ini", HashIni(L"土建预算", false)}});
    // Expected to end with neither a box nor a hand-off: the extension is not matched in upper
    // case.
    const CString upper = CivilPackage("A.KVX");
    const CString locked = Write("locked.tozj", ToZjHeader());
    const CString named = Write("输出造价😀.tozj", ToZjHeader());
    // Another holder's lock on the file: its length cannot be taken.
    const int lockFd = ::open(os::NativePath(locked.GetString()).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lockFd, 0);
    // flock ties a lock to the open file, not to the process, so this one also stands against a
    // lock taken in this process through another open. It is held until the whole table has run.
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    // The space cases sit on both sides of this length: 2052 free bytes are enough, 2051 are not.
    const int64_t size = static_cast<int64_t>(ToZjHeader().size());
    const struct {
        const char* what;
        CString path;
        std::function<void(UploadWorld&)> setUp;
        // The boxes in the order they must appear. A failure lower down can bring a second one
        // from the road itself, as with "hash.ini" without MD5Value.
        std::vector<const wchar_t*> boxes;
        bool handedOff;
        bool admitRevit = false;
    } cases[] = {
        {"output cost file", good, {}, {}, true},
        {"a name in Chinese and beyond the ANSI code page", named, {}, {}, true},
        {"free space equal to the length", good, [&](UploadWorld& w) { w.space = size; }, {}, true},
        {"one byte short",
         good,
         [&](UploadWorld& w) { w.space = size - 1; },
         {L"当前企业的KVX云存储空间已满，请联系管理员增加容量。"},
         false},
        {"space service fails", good, [](UploadWorld& w) { w.spaceOk = 0; }, {L"获取存储空间服务失败！"}, false},
        {"already uploaded", good, [](UploadWorld& w) { w.guidResult = 0; }, {L"输出造价文件已上传!"}, false},
        {"existence check fails", good, [](UploadWorld& w) { w.guidResult = -1; }, {L"工程是否已存在服务出错!"}, false},
        {"misnamed Guid", misnamed, {}, {L"输出造价文件有误!"}, false},
        {"fewer than six time parts", short_, {}, {L"输出造价文件有误!"}, false},
        {"unreadable header", broken, {}, {L"读取TOZJ文件失败!"}, false},
        {"hash.ini without MD5Value", noMd5, {}, {L"上传信息错误!", L"读取工程信息失败!"}, false},
        {"upper-case extension", upper, {}, {}, false},
        {"a locked output cost file fails the space check", locked, {}, {}, false},
        {"Revit refused", CivilPackage("r.kvx", L"REVIT"), {}, {L"暂不支持上传Revit工程！"}, false},
        {"Tekla refused also with Revit admitted",
         CivilPackage("t.kvx", L"Tekla"),
         {},
         {L"暂不支持上传Tekla工程！"},
         false,
         true},
        {"unknown product", CivilPackage("u.kvx", L"其他"), {}, {L"只支持土建、安装、钢筋,Revit工程上传！"}, false},
        {"dialog load fails",
         CivilPackage("l.kvx"),
         [](UploadWorld& w) { w.allUsersOk = false; },
         {L"获取全工程权限用户列表失败！", L"获取工程上传信息失败!"},
         false},
    };
    for (const auto& c : cases) {
        // Resets the answers and the records of the previous row; without it started and
        // guidChecks would add up over the table.
        w = UploadWorld{};
        if (c.setUp) c.setUp(w);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(c.path);
        for (const wchar_t* box : c.boxes) prompter.ExpectBox(box, IDOK);
        upload::RunRoad(true, c.admitRevit);
        EXPECT_TRUE(prompter.Failures().empty()) << c.what << ": " << prompter.Failures().front();
        // This has to be an ASSERT, since front() below needs an entry.
        ASSERT_EQ(w.started.size(), c.handedOff ? 1u : 0u) << c.what;
        if (!c.handedOff) continue;
        const UploadRequest& r = w.started.front();
        EXPECT_EQ(r.ProjType, CString(L"tozj"));
        // An output cost file goes to no department and no project, which the request shows as
        // department 0 and proxy -1.
        EXPECT_EQ(r.DeptID, 0);
        EXPECT_EQ(r.ProxyID, -1);
        EXPECT_EQ(r.UUID, CString(L"UUID-1"));
        EXPECT_EQ(r.CreateDate, CString(L"2016 01 02 10 20 30"));
        EXPECT_EQ(r.Desc, CString(L"说明"));
        // The existence check is asked with the date's own punctuation, while the request above
        // carries the form with blanks.
        EXPECT_EQ(w.guidChecks, std::vector<CString>{L"{G-1}|2016-01-02 10:20:30"});
        EXPECT_TRUE(w.logged.empty()) << "no use log for output cost files";
    }
    ::close(lockFd);
}

// What the typed file name decides: the blanks around the title go, the path keeps them; with only the
// quantity packages offered a typed output cost file still goes its own road; a Revit package opens the
// quantity dialog when Revit is admitted; and "ExportPDF.ini" goes before the first upload of the process
// only, so what a later one finds stays.
TEST_F(UploaderFixture, TheTypedNameDecidesTheRoad)
{
    ScriptedPrompter first;
    // The empty answer ends the road at the file dialog. It runs only to use up the removal of
    // "ExportPDF.ini", so it must come before the file is written below.
    first.ExpectOpenFile(L"");
    upload::RunRoad(true, false);  // the process's first road, if no test ran one before
    ASSERT_TRUE(os::WriteFile(upload::ExportPdfIniPath(), "[7]\nExportPDF=1\n"));

    // The name begins with a blank and has another before the dot. FilePath must keep both, or it
    // would name a file that does not exist.
    const CString blanks = Write(" Tower 1 .tozj", ToZjHeader());
    for (bool offerCost : {true, false}) {
        SCOPED_TRACE(offerCost);
        w = UploadWorld{};
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(blanks);
        upload::RunRoad(offerCost, false);
        EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
        ASSERT_EQ(w.started.size(), 1u);
        EXPECT_EQ(w.started[0].FilePath, blanks);
        EXPECT_EQ(w.started[0].ProjName, CString(L"Tower 1"));
        EXPECT_EQ(w.started[0].ProjTitle, CString(L"Tower 1.tozj"));
    }

    // Clears the two hand-offs of the loop, so that started shows only what the Revit road does.
    w = UploadWorld{};
    ScriptedPrompter revit;
    revit.ExpectOpenFile(CivilPackage("rv.kvx", L"REVIT"));
    int shown = 0;
    revit.ExpectDialog([&](uikit::Dialog&) {
        ++shown;
        // Cancelling leaves nothing handed off; the count proves that the dialog was opened at
        // all.
        return IDCANCEL;
    });
    upload::RunRoad(true, true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(revit.Failures().empty()) << revit.Failures().front();
    EXPECT_TRUE(w.started.empty());
    // Three more roads have run since the marker was written, and it still has to be there.
    EXPECT_EQ(os::GetPrivateProfileString(L"7", L"ExportPDF", L"", upload::ExportPdfIniPath()), CString(L"1"));
}

TEST_F(UploaderFixture, TheFileDialogOffersTheKindsAndKeepsOpenForAMissingFile)
{
    for (bool offerCost : {true, false}) {
        ScriptedPrompter prompter;
        // The second argument is run on the request, which lets the test check the filter and
        // default extension the user would be offered.
        prompter.ExpectOpenFile(Wide(dir.Path() + "missing.kvx"), [&](const OpenFileRequest& r) {
            EXPECT_EQ(r.filter, CString(offerCost ? L"Tavrel工程文件(*.kvx;*.tozj;*.qvzj)|*.kvx;*.tozj;*.qvzj|"
                                                    L"Tavrel算量工程(*.kvx)|*.kvx|输出造价文件(*.tozj)|*.tozj|"
                                                    L"Tavrel造价文件(*.qvzj)|*.qvzj||"
                                                  : L"Tavrel算量工程(*.kvx)|*.kvx||"));
            EXPECT_EQ(r.defaultExt, CString(L"*.kvx"));
        });
        // After the box the road asks for a file again, and the empty answer then ends it.
        prompter.ExpectBox(L"文件不存在，无法上传!", IDOK).ExpectOpenFile(L"");
        upload::RunRoad(offerCost, false);
        EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
    }
}
