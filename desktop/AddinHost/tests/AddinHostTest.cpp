#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "AddinHost/AddinHost.h"
#include "TestKit/OwnProgramFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"

using namespace KVX_AUTHMNG;

namespace {

// Each test writes the add-in list of the program folder's config/: in a program folder of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

// The signed-in user's rights, as the data layer would answer.
class FakeRights : public IUserRights {
public:
    std::set<int> modules;
    std::set<std::wstring> codes;
    int HasModuleRight(int moduleId) override { return modules.count(moduleId) ? 1 : 0; }
    int HasFunctionCode(const std::wstring& code) override { return codes.count(code) ? 1 : 0; }
};

// The client's own module: system commands, one on the toolbar, one under "系统".
class HostModule : public IKVXModule {
public:
    HostModule()
    {
        files.caption = L"工程文件";
        files.code = L"01000004";
        settings.caption = L"设置";
        settings.code = L"01000011";
    }
    StCmdInfo files, settings;
    StCmdNavInfo nav;
    StCmdMenuInfo menu;
    std::vector<std::wstring> ran;
    int GetModuleId() override { return 0; }
    int RegisterCommands(IAuthCmdReg* registry) override
    {
        registry->RegisterCommand(0, &files);
        registry->RegisterCommand(0, &settings);
        return 1;
    }
    int GetNavEntries(std::list<StCmdNavInfo*>& entries) override
    {
        static_cast<StCmdInfo&>(nav) = files;
        nav.order = 6;
        entries.push_back(&nav);
        return 1;
    }
    int GetMenuEntries(std::list<StCmdMenuInfo*>& entries) override
    {
        static_cast<StCmdInfo&>(menu) = settings;
        menu.group = L"系统";
        entries.push_back(&menu);
        return 1;
    }
    int GetPanelEntries(std::list<StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString& code, void*) override
    {
        ran.push_back(code);
        return 7;
    }
    void CloseWindows() override { NoteClosed("0"); }
    // The test modules note their closing in the same variable.
    static void NoteClosed(const std::string& id)
    {
        const char* before = std::getenv(kClosedVariable);
        setenv(kClosedVariable, ((before ? std::string(before) + " " : std::string()) + id).c_str(), 1);
    }
    static constexpr const char* kClosedVariable = "KVX_TEST_MODULES_CLOSED";
};

class Assist : public ICmdAssist {
public:
    explicit Assist(std::wstring code) : code(std::move(code)) {}
    std::wstring code;
    int runs = 0;
    int Execute(IKVXModule* module, void* context) override
    {
        ++runs;
        return module->ExecuteCommand(code.c_str(), context) + 1000;
    }
    std::wstring GetName() override { return code; }
};

int ModuleRuns(const wchar_t* library)
{
    os::ModuleHandle h = os::LoadModule(library);
    if (!h) return -1;
    auto runs = reinterpret_cast<int (*)()>(os::FindSymbol(h, "TestModuleRuns"));
    int n = runs ? runs() : -1;
    os::FreeModule(h);
    return n;
}

// Each test writes "UIAddin.ini" in the program's configuration folder, starting without one.
class AddinHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ini = GetWaypoints()->GetConfigDir() + L"UIAddin.ini";
        os::DeleteFile(m_ini);
        SetAddinUserRights(&rights);
        mng = GetUIAddinMng();
        mng->SetHost(&host);
    }
    void TearDown() override
    {
        mng->SetHost(nullptr);
        os::WritePrivateProfileString(L"count", L"count", L"0", m_ini);
        mng->LoadAddins();  // frees the test libraries
        SetAddinUserRights(nullptr);
    }
    void WriteList(const std::vector<std::wstring>& names, const wchar_t* count = nullptr)
    {
        os::WritePrivateProfileString(
            L"count", L"count", count ? CString(count) : CString::Formatted(L"%d", static_cast<int>(names.size())),
            m_ini);
        for (size_t i = 0; i < names.size(); ++i)
            os::WritePrivateProfileString(L"addin", CString::Formatted(L"name%d", static_cast<int>(i)), names[i],
                                          m_ini);
    }
    std::map<std::wstring, unsigned> Commands()
    {
        std::map<std::wstring, unsigned> out;
        mng->EnumCommandNames(out);
        return out;
    }

    CString m_ini;
    FakeRights rights;
    HostModule host;
    IUIAddinMng* mng = nullptr;
};

}  // namespace

TEST_F(AddinHost, MissingListRegistersNothingEmptyListOnlyTheHost)
{
    EXPECT_EQ(mng->LoadAddins(), 0);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(mng->GetNavEntryCount(), 0);

    for (const wchar_t* count : {L"0", L"abc"}) {
        WriteList({}, count);
        EXPECT_EQ(mng->LoadAddins(), 1);
        auto commands = Commands();
        ASSERT_EQ(commands.size(), 2u) << count;
        EXPECT_EQ(commands[L"01000004"], 40000u);
        EXPECT_EQ(commands[L"01000011"], 40001u);
        EXPECT_EQ(mng->GetMenuEntryCount(), 1);
        EXPECT_EQ(mng->GetMenuEntry(0)->group, L"系统");
        EXPECT_EQ(mng->ExecuteCommand(40001), 7);
        EXPECT_EQ(host.ran.back(), L"01000011");
    }
}

TEST_F(AddinHost, RightsAdmitModulesAndCommands)
{
    struct Case {
        const char* what;
        std::set<int> modules;
        std::set<std::wstring> codes;
        bool auditAdmitted;
    } cases[] = {
        {"no rights", {}, {}, false},
        {"module right only", {3}, {}, false},
        {"module and function", {3}, {L"01003001"}, true},
        {"function only", {}, {L"01003001"}, false},
    };
    WriteList({L"KvxTestResource.dll", L"KvxTestAudit.dll"});
    for (const auto& c : cases) {
        rights.modules = c.modules;
        rights.codes = c.codes;
        EXPECT_EQ(mng->LoadAddins(), 1) << c.what;
        auto commands = Commands();
        // The resource module and every host command need no right.
        EXPECT_EQ(commands.count(L"01002002"), 1u) << c.what;
        EXPECT_EQ(commands.count(L"01000004"), 1u) << c.what;
        EXPECT_EQ(commands.count(L"01003001"), c.auditAdmitted ? 1u : 0u) << c.what;
        EXPECT_EQ(mng->GetPanelEntryCount(), c.auditAdmitted ? 2 : 1) << c.what;
        EXPECT_EQ(mng->FindModuleByCommand(L"01003001") != nullptr, c.auditAdmitted) << c.what;
    }
}

TEST_F(AddinHost, NavigationEntriesSortByOrderKeepingListOrderForTies)
{
    rights.modules = {3, 5, 7, 9};
    rights.codes = {L"01003001", L"01005001", L"01002001", L"01008001"};
    WriteList(
        {L"KvxTestCockpit.dll", L"KvxTestPlan.dll", L"KvxTestAudit.dll", L"KvxTestResource.dll", L"KvxTestImport.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    std::vector<std::wstring> codes;
    std::vector<int> orders;
    for (int i = 0; i < mng->GetNavEntryCount(); ++i) {
        codes.push_back(mng->GetNavEntry(i)->code);
        orders.push_back(mng->GetNavEntry(i)->order);
    }
    EXPECT_EQ(orders, (std::vector<int>{1, 1, 2, 4, 5, 6}));
    EXPECT_EQ(codes[0], L"01008001");  // plan listed before import
    EXPECT_EQ(codes[1], L"01002001");
    // Commands are numbered in registration order: the listed modules, then the host.
    auto commands = Commands();
    EXPECT_EQ(commands[L"01005001"], 40000u);
    EXPECT_EQ(commands[L"01000004"], 40005u);
    EXPECT_EQ(mng->GetFunctionType(mng->GetNavEntry(0)), 9);
}

// Whatever order the list names the libraries in, the toolbar comes out by order; of the two
// entries of order 1 the one listed first stays first.
TEST_F(AddinHost, NavigationOrderDoesNotDependOnTheLoadOrder)
{
    struct Case {
        std::vector<std::wstring> libraries;
        std::vector<std::wstring> codes;
    } cases[] = {
        {{L"KvxTestImport.dll", L"KvxTestCockpit.dll", L"KvxTestAudit.dll", L"KvxTestResource.dll", L"KvxTestPlan.dll"},
         {L"01002001", L"01008001", L"01002002", L"01003001", L"01005001", L"01000004"}},
        {{L"KvxTestResource.dll", L"KvxTestAudit.dll", L"KvxTestPlan.dll", L"KvxTestCockpit.dll", L"KvxTestImport.dll"},
         {L"01008001", L"01002001", L"01002002", L"01003001", L"01005001", L"01000004"}},
    };
    rights.modules = {3, 5, 7, 9};
    rights.codes = {L"01003001", L"01005001", L"01002001", L"01008001"};
    for (const auto& c : cases) {
        WriteList(c.libraries);
        ASSERT_EQ(mng->LoadAddins(), 1);
        std::vector<std::wstring> codes;
        for (int i = 0; i < mng->GetNavEntryCount(); ++i) codes.push_back(mng->GetNavEntry(i)->code);
        EXPECT_EQ(codes, c.codes) << c.libraries.front();
    }
}

// A second module of an id already taken replaces the first in the module map: the first one's
// commands keep their ids, which now reach the second module.
TEST_F(AddinHost, ASecondModuleOfTheSameIdTakesOverTheFirstOnesCommands)
{
    class SecondAudit : public HostModule {
    public:
        int GetModuleId() override { return 3; }
        int RegisterCommands(IAuthCmdReg* registry) override
        {
            files.code = L"01003002";
            registry->RegisterCommand(3, &files);
            return 1;
        }
    } second;
    mng->SetHost(&second);  // registered after the listed libraries
    rights.modules = {3};
    rights.codes = {L"01003001", L"01003002"};
    WriteList({L"KvxTestAudit.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    auto commands = Commands();
    EXPECT_EQ(commands[L"01003001"], 40000u);  // still registered
    EXPECT_EQ(commands[L"01003002"], 40001u);
    const int before = ModuleRuns(L"KvxTestAudit.dll");
    mng->ExecuteCommand(40000);
    EXPECT_EQ(second.ran, std::vector<std::wstring>{L"01003001"});
    EXPECT_EQ(ModuleRuns(L"KvxTestAudit.dll"), before);
    EXPECT_EQ(mng->FindModuleByCommand(L"01003001"), &second);
}

// A second load frees the first load's libraries before it loads again: a library's state starts
// afresh, and the numbering starts again at 40000.
TEST_F(AddinHost, ASecondLoadFreesTheFirstLoadsLibrariesFirst)
{
    rights.modules = {3};
    rights.codes = {L"01003001"};
    WriteList({L"KvxTestAudit.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    mng->ExecuteCommand(40000);
    mng->ExecuteCommand(40000);
    EXPECT_EQ(ModuleRuns(L"KvxTestAudit.dll"), 2);
    ASSERT_EQ(mng->LoadAddins(), 1);
    EXPECT_EQ(ModuleRuns(L"KvxTestAudit.dll"), 0);  // the library was unloaded in between
    EXPECT_EQ(Commands()[L"01003001"], 40000u);
}

TEST_F(AddinHost, ANullModuleStopsTheListAndUnsafeOrMissingEntriesAreSkipped)
{
    WriteList({L"KvxTestNoEntry.dll", L"../KvxTestAudit.dll", L"sub/KvxTestAudit.dll", L"", L"Missing.dll",
               L"KvxTestResource.dll", L"KvxTestNull.dll", L"KvxTestLog.dll"});
    rights.modules = {3, 6};
    rights.codes = {L"01003001", L"01006001"};
    EXPECT_EQ(mng->LoadAddins(), 0);
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);  // the resource module only: no host, nothing after the null
    EXPECT_EQ(commands[L"01002002"], 40000u);
}

TEST_F(AddinHost, DispatchGoesThroughTheAssistWhenOneServesTheCode)
{
    rights.modules = {3};
    rights.codes = {L"01003001"};
    WriteList({L"KvxTestAudit.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    unsigned audit = Commands()[L"01003001"];
    int before = ModuleRuns(L"KvxTestAudit.dll");
    EXPECT_EQ(mng->ExecuteCommand(static_cast<int>(audit)), 103);
    EXPECT_EQ(ModuleRuns(L"KvxTestAudit.dll"), before + 1);

    static Assist assist(L"01003001");  // assists stay registered for the process
    EXPECT_EQ(GetCmdAssistReg()->RegisterCmdAssist(nullptr), 0);
    EXPECT_EQ(GetCmdAssistReg()->RegisterCmdAssist(&assist), 1);
    EXPECT_EQ(mng->ExecuteCommand(static_cast<int>(audit)), 1103);
    EXPECT_EQ(assist.runs, 1);
    EXPECT_EQ(mng->FindCmdAssist(L"01003001"), &assist);
    EXPECT_EQ(mng->FindCmdAssist(L"01003002"), nullptr);
    EXPECT_EQ(mng->ExecuteCommand(39999), 0);
    EXPECT_EQ(mng->ExecuteCommand(41000), 0);
}

TEST_F(AddinHost, ACodeRegisteredTwiceGetsTwoIdsAndTheLowerOneIsFound)
{
    class Twin : public HostModule {
    public:
        int RegisterCommands(IAuthCmdReg* registry) override
        {
            files.code = L"01002002";
            registry->RegisterCommand(0, &files);
            return 1;
        }
    } twin;
    mng->SetHost(&twin);
    WriteList({L"KvxTestResource.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    EXPECT_EQ(twin.files.id, 40001);
    std::map<std::wstring, unsigned> out{{L"01002002", 5u}};
    mng->EnumCommandNames(out);
    EXPECT_EQ(out[L"01002002"], 5u);  // an existing key stays
    EXPECT_EQ(Commands()[L"01002002"], 40000u);
    EXPECT_EQ(mng->FindModuleByCommand(L"01002002")->GetModuleId(), 2);
    EXPECT_EQ(mng->ExecuteCommand(40001), 7);  // dispatched to the host module

    // A second load starts the numbering again.
    ASSERT_EQ(mng->LoadAddins(), 1);
    EXPECT_EQ(Commands()[L"01002002"], 40000u);
}

// The frame's close: every module closes its windows, the host's own first and then the listed ones
// from the last, while the libraries are still loaded; then nothing is left to dispatch to.
TEST_F(AddinHost, UnloadingClosesEveryModuleLastRegisteredFirstThenForgetsTheCommands)
{
    rights.modules = {3, 6};
    rights.codes = {L"01003001", L"01006001"};
    WriteList({L"KvxTestAudit.dll", L"KvxTestResource.dll", L"KvxTestLog.dll"});
    ASSERT_EQ(mng->LoadAddins(), 1);
    const unsigned audit = Commands()[L"01003001"];
    unsetenv(HostModule::kClosedVariable);
    mng->UnloadAddins();
    const char* closed = std::getenv(HostModule::kClosedVariable);
    ASSERT_NE(closed, nullptr);
    EXPECT_STREQ(closed, "0 6 2 3");
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(mng->GetNavEntryCount(), 0);
    EXPECT_EQ(mng->ExecuteCommand(static_cast<int>(audit)), 0);
    unsetenv(HostModule::kClosedVariable);
    mng->UnloadAddins();  // a second unloading has nothing to close
    EXPECT_EQ(std::getenv(HostModule::kClosedVariable), nullptr);
}

TEST_F(AddinHost, FunctionTypes)
{
    struct Case {
        const wchar_t* code;
        int type;
    } cases[] = {{L"01001001", 0}, {L"01000004", 1}, {L"01003001", 2},  {L"01002002", 3},
                 {L"01005001", 4}, {L"01002001", 5}, {L"01004001", 6},  {L"01000012", 7},
                 {L"01000011", 8}, {L"01008001", 9}, {L"01006001", -1}, {L"", -1}};
    for (const auto& c : cases) {
        StCmdInfo info;
        info.code = c.code;
        EXPECT_EQ(mng->GetFunctionType(&info), c.type) << c.code;
    }
}
