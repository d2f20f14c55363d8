#include <gtest/gtest.h>

#include "EstimatorStubKit/Estimator.h"
#include "OpenProject.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/Registry.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

using EstimatorStubKit::kUninstall;

// A registry of its own, "msg.ini" and installed programs in a temporary folder.
class OpenerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Ok());
        m_root = CString(os::text::FromUtf8(m_temp.Path()));
        os::registry::SetRegistryFolder(m_root + L"registry");
        m_ini = m_root + L"msg.ini";
    }
    void TearDown() override { os::registry::SetRegistryFolder(L""); }

    void Ini(const CString& section, const CString& key, const CString& value)
    {
        ASSERT_TRUE(os::WritePrivateProfileString(section, key, value, m_ini));
    }
    // Application `index` of a discipline with its display-name part and program.
    void App(const CString& discipline, int index, const CString& appName, const CString& program)
    {
        ASSERT_TRUE(EstimatorStubKit::List(m_ini, discipline, index, appName, program));
    }
    // A project file with a byte in it.
    CString Project(const CString& name)
    {
        os::WriteFile(m_root + name, "x");
        return m_root + name;
    }
    // An installed program: an uninstall entry and, unless `withProgram` is false, the program file,
    // the stub that records its arguments beside itself.
    CString Install(const CString& key, const CString& publisher, const CString& display, const CString& version,
                    const CString& program, bool withProgram = true, bool executable = true)
    {
        const CString folder = m_root + L"apps/" + key + L"/";
        EXPECT_TRUE(
            EstimatorStubKit::Install(folder, key, publisher, display, version, program, withProgram, executable));
        return folder;
    }
    static CString Args(const CString& program) { return CString(EstimatorStubKit::Args(program)); }
    // The project opened as its type, without a box: the program got its path as its one argument.
    void ExpectOpened(const CString& project, int type, const CString& program)
    {
        COpenProject opener(m_ini);
        ScriptedPrompter prompter;
        EXPECT_EQ(opener.OpenProject(project, type), 1);
        EXPECT_EQ(Args(program), project + L"\n");
        EXPECT_TRUE(prompter.Failures().empty());
    }

    TestKit::TempFolder m_temp{"app-opener"};
    CString m_root;
    CString m_ini;
};

}  // namespace

TEST(AppOpenerVersions, NewerAtTheFirstDifference)
{
    const struct {
        std::vector<int> choice, candidate;
        bool newer;
    } cases[] = {
        {{1, 9}, {2, 5}, true},  {{2, 5}, {1, 9}, false},  {{2, 5}, {2, 5, 1}, false}, {{2, 5, 1}, {2, 5}, false},
        {{2, 5}, {2, 5}, false}, {{2, 10}, {2, 9}, false}, {{}, {1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.choice, c.candidate), c.newer);
    EXPECT_EQ(SplitVersion(L"2.5.1"), (std::vector<int>{2, 5, 1}));
    EXPECT_EQ(SplitVersion(L"3.x.7b"), (std::vector<int>{3, 0, 7}));
    EXPECT_EQ(SplitVersion(L""), (std::vector<int>{0}));
    EXPECT_EQ(ProgramIn(L"/opt/a///", L"p"), CString(L"/opt/a/p"));
    EXPECT_EQ(ProgramIn(L"/opt/a", L"p"), CString(L"/opt/a/p"));
}

TEST_F(OpenerFixture, EntriesAreReadFromTheHighestIndexDown)
{
    Ini(L"TuJian", L"count", L"2");
    Ini(L"TuJian0", L"AppName", L"土建旧");
    Ini(L"TuJian1", L"AppName", L"土建新");
    Ini(L"TuJian1", L"QDReport", L"qd");
    Ini(L"TuJian1", L"DEReport", L"de");
    Ini(L"ZaoJia", L"count", L"x");
    COpenProject opener(m_ini);
    const auto& tj = opener.Entries().at(2);
    ASSERT_EQ(tj.size(), 2u);
    EXPECT_EQ(tj[0].AppName, CString(L"土建新"));
    EXPECT_EQ(tj[0].Report1, CString(L"qd"));
    EXPECT_EQ(tj[0].Report2, CString(L"de"));
    EXPECT_EQ(opener.Entries().count(5), 0u);
}

// A value is read into 255 characters: a longer one keeps its first 254.
TEST_F(OpenerFixture, AnIniValueKeepsItsFirst254Characters)
{
    Ini(L"AnZhuang", L"count", L"1");
    App(L"AnZhuang", 0, CString(300, L'安'), CString(254, L'e') + L"xtra");
    COpenProject opener(m_ini);
    const std::vector<AppIniEntry>& az = opener.Entries().at(3);
    ASSERT_EQ(az.size(), 1u);
    EXPECT_EQ(az[0].AppName.GetLength(), 254);
    EXPECT_TRUE(az[0].AppName == CString(254, L'安'));
    EXPECT_TRUE(az[0].ExeName == CString(254, L'e'));
}

// Which installation is chosen: the newer one holding the program, the first when none is newer.
TEST_F(OpenerFixture, TheNewestInstallationHoldingTheProgramIsChosen)
{
    const struct {
        const char* name;
        const wchar_t* firstVersion;
        const wchar_t* secondVersion;
        bool secondHasProgram;
        const wchar_t* chosen;
    } cases[] = {
        {"1.9 then 2.5", L"1.9", L"2.5", true, L"b"},
        {"2.5 then 1.9", L"2.5", L"1.9", true, L"a"},
        {"2.5 then 2.5.1", L"2.5", L"2.5.1", true, L"a"},
        {"newer without the program", L"1.9", L"2.5", false, L"a"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString tag = CString(std::to_wstring(n++));
        Install(L"a" + tag, L"Tavrel", L"QX土建 " + tag, c.firstVersion, L"tj");
        Install(L"b" + tag, L"Tavrel", L"QX土建 " + tag + L" 新", c.secondVersion, L"tj", c.secondHasProgram);
        CBimAppReg reg;
        reg.ScanUninstall();
        CString folder;
        ASSERT_TRUE(reg.FindInstallDir(L"QX土建 " + tag, L"tj", folder));
        EXPECT_EQ(folder, m_root + L"apps/" + c.chosen + tag + L"/");
    }
}

TEST_F(OpenerFixture, PublisherCaseAppNameCaseAndMissingLocations)
{
    Install(L"upper", L"TAVREL Software", L"QXAZ 2020", L"1.0", L"az");
    Install(L"other", L"Someone", L"QXGJ 2020", L"1.0", L"gj");
    const os::registry::Key bare = os::registry::SubKey({os::registry::Root::LocalMachine, kUninstall}, L"bare");
    os::registry::CreateKey(bare);
    os::registry::SetString(bare, L"Publisher", L"Tavrel");
    os::registry::SetString(bare, L"DisplayName", L"QXXL 2020");
    CBimAppReg reg;
    reg.ScanUninstall();
    CString folder;
    ASSERT_TRUE(reg.FindInstallDir(L"QXAZ", L"az", folder));
    EXPECT_EQ(folder, m_root + L"apps/upper/");
    ASSERT_TRUE(reg.FindInstallDir(L"qxaz", L"az", folder));
    EXPECT_TRUE(folder.IsEmpty());
    ASSERT_TRUE(reg.FindInstallDir(L"QXGJ", L"gj", folder));
    EXPECT_TRUE(folder.IsEmpty());
    ASSERT_TRUE(reg.FindInstallDir(L"QXXL", L"xl", folder));
    EXPECT_TRUE(folder.IsEmpty());
}

TEST_F(OpenerFixture, OpeningStartsTheProgramWithThePathAsOneArgument)
{
    const CString folder = Install(L"tj", L"Tavrel", L"QX土建 2021", L"3.1", L"tjexe");
    Install(L"tjqd", L"Tavrel", L"QX土建报表", L"3.1", L"qdexe");
    Ini(L"TuJian", L"count", L"2");
    App(L"TuJian", 0, L"QX土建 2021", L"tjexe");
    App(L"TuJian", 1, L"qx土建", L"tjexe");  // other letter case: matches nothing, the next entry is tried
    Ini(L"TuJian1", L"QDReport", L"qdexe");
    const CString project = Project(L"我的 工程.wkp");
    COpenProject opener(m_ini);
    ScriptedPrompter prompter;
    EXPECT_EQ(opener.OpenProject(project, 2), 1);
    EXPECT_EQ(Args(folder + L"tjexe"), project + L"\n");
    EXPECT_TRUE(prompter.Failures().empty());

    // The report program of kind 1 of the entry with index 0 is missing from its settings.
    prompter.ExpectBox(L"读取配置文件失败!", IDOK).ExpectBox(L"应用程序未安装,请先安装相应的应用程序!", IDOK);
    EXPECT_EQ(opener.OpenReport(project, 2, 1), 4);
    EXPECT_TRUE(prompter.Failures().empty());
}

// An entry whose installation lacks the program, with no newer installation holding it, fails its file
// check, and the next entry of the section is tried.
TEST_F(OpenerFixture, AnEntryWithoutItsProgramGivesWayToTheNext)
{
    Install(L"empty", L"Tavrel", L"QX安装 旧", L"2.0", L"azexe", false);
    const CString folder = Install(L"good", L"Tavrel", L"QX安装 新", L"1.0", L"azexe");
    Ini(L"AnZhuang", L"count", L"2");
    App(L"AnZhuang", 0, L"QX安装 新", L"azexe");
    App(L"AnZhuang", 1, L"QX安装 旧", L"azexe");  // tried first
    ExpectOpened(Project(L"b.qva"), 3, folder + L"azexe");
}

TEST_F(OpenerFixture, RefusedTypesMissingFilesAndSettings)
{
    const CString project = Project(L"p.xkb");
    Install(L"gj", L"Tavrel", L"QX钢筋", L"1", L"gjexe");
    Ini(L"GangJin", L"count", L"1");
    App(L"GangJin", 0, L"QX钢筋", L"gjexe");
    COpenProject opener(m_ini);
    const struct {
        int type, kind;  // kind -1: OpenProject
    } refused[] = {{0, -1}, {6, -1}, {2, 3}, {5, 1}, {5, 3}, {1, 1}, {3, 2}};
    for (const auto& r : refused) {
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"错误的工程类型!", IDOK);
        EXPECT_EQ(r.kind < 0 ? opener.OpenProject(project, r.type) : opener.OpenReport(project, r.type, r.kind), 4);
        EXPECT_TRUE(prompter.Failures().empty()) << r.type << " " << r.kind;
    }
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"文件：\r\n" + m_root + L"none.xkb\r\n不存在。", IDOK);
    EXPECT_EQ(opener.OpenProject(m_root + L"none.xkb", 1), 4);
    prompter.ExpectBox(L"读取配置文件失败!", IDOK);
    EXPECT_EQ(opener.OpenProject(project, 3), 4);
    prompter.ExpectBox(L"读取配置文件失败!", IDOK).ExpectBox(L"应用程序未安装,请先安装相应的应用程序!", IDOK);
    EXPECT_EQ(opener.OpenReport(project, 1, 3), 4);  // no Report program listed
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(OpenerFixture, AProgramThatCannotStartOffersTheManualStart)
{
    const CString folder = Install(L"az", L"Tavrel", L"QX安装", L"1", L"azexe", true, false);
    const CString manual = Install(L"hand", L"Nobody", L"手动", L"1", L"hand.exe");
    Ini(L"AnZhuang", L"count", L"1");
    App(L"AnZhuang", 0, L"QX安装", L"azexe");
    const CString project = Project(L"a.qva");
    COpenProject opener(m_ini);
    const CString question = L"应用程序的路径错误,无法启动应用程序!\r\n程序路径：\"" + folder +
                             L"azexe\"\r\n工程文件：\"" + project + L"\"\r\n\r\n是否需要手动打开程序？";
    ScriptedPrompter prompter;
    prompter.ExpectBox(question, IDCANCEL);
    EXPECT_EQ(opener.OpenProject(project, 3), 3);
    prompter.ExpectBox(question, IDOK).ExpectOpenFile(L"");
    EXPECT_EQ(opener.OpenProject(project, 3), 3);
    prompter.ExpectBox(question, IDOK).ExpectOpenFile(manual + L"hand.exe", [](const OpenFileRequest& r) {
        EXPECT_EQ(r.filter, CString(L"exe文件(*.EXE)|*.exe||"));
        EXPECT_EQ(r.fileName, CString(L"工程文件"));
    });
    EXPECT_EQ(opener.OpenProject(project, 3), 1);
    EXPECT_EQ(Args(manual + L"hand.exe"), project + L"\n");
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(OpenerFixture, WithoutTheUninstallKeyTheScanSaysSo)
{
    Ini(L"XiaLiao", L"count", L"1");
    App(L"XiaLiao", 0, L"QX下料", L"xl");
    const CString project = Project(L"x.xl");
    COpenProject opener(m_ini);
    ScriptedPrompter prompter;
    prompter.ExpectBox(
        L"读取注册表失败，路径：HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", IDOK);
    EXPECT_EQ(opener.OpenProject(project, 4), 4);
    EXPECT_TRUE(prompter.Failures().empty());
}
