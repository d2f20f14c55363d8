#include <gtest/gtest.h>

#include <set>

#include "../RibbonTestSupport.h"
#include "AddinHost/AddinHost.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/ScreenTestEnv.h"
#include "UiParts/GUIRibbon.h"
#include "UiParts/GUIRibbonBar.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

namespace {

// The test writes the add-in list of the program folder's config/: in a program folder of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("UiPartsGuiTests"));

class Rights : public KVX_AUTHMNG::IUserRights {
public:
    int HasModuleRight(int moduleId) override { return moduleId == 3 ? 1 : 0; }
    int HasFunctionCode(const std::wstring& code) override
    {
        return code == L"01003001" || code == L"01005001" ? 1 : 0;
    }
};

int ModuleRuns(const wchar_t* library)
{
    os::ModuleHandle h = os::LoadModule(library);
    auto runs = h ? reinterpret_cast<int (*)()>(os::FindSymbol(h, "TestModuleRuns")) : nullptr;
    int n = runs ? runs() : -1;
    if (h) os::FreeModule(h);
    return n;
}

}  // namespace

TEST(RibbonFrame, ModuleCommandRunsFromARibbonClickAndTheRibbonShowsChinese)
{
    CString ini = GetWaypoints()->GetConfigDir() + L"UIAddin.ini";
    os::DeleteFile(ini);
    os::WritePrivateProfileString(L"count", L"count", L"2", ini);
    os::WritePrivateProfileString(L"addin", L"name0", L"KvxTestAudit.dll", ini);
    os::WritePrivateProfileString(L"addin", L"name1", L"KvxTestCockpit.dll", ini);  // refused by the rights
    Rights rights;
    SetAddinUserRights(&rights);
    KVX_AUTHMNG::IUIAddinMng* host = GetUIAddinMng();
    ASSERT_EQ(host->LoadAddins(), 1);
    std::map<std::wstring, unsigned> codes;
    host->EnumCommandNames(codes);
    ASSERT_EQ(codes.size(), 1u);
    std::map<CString, unsigned> commandIds(codes.begin(), codes.end());

    uikit::ScriptedPrompter script;
    uikit::Frame frame(L"工程量数据平台");
    frame.SetCommandHandler(KVX_AUTHMNG::kFirstCommandId, KVX_AUTHMNG::kLastDispatchedCommandId,
                            [host](int id) { host->ExecuteCommand(id); });
    uikit::View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{1270, 520}));
    GUI::CGUIRibbon ribbon;
    ribbon.SetAuthVisMap({{L"驾驶舱", 0}});
    ASSERT_TRUE(ribbon.CreateRibbon(&frame, TestData(L"Ribbon.xml"), TestData(L""), commandIds));
    uikit::PumpEvents();

    unsigned audit = codes[L"01003001"];
    int before = ModuleRuns(L"KvxTestAudit.dll");
    ASSERT_TRUE(ribbon.GetRibbonBar()->ClickOnScreen(audit));
    EXPECT_EQ(ModuleRuns(L"KvxTestAudit.dll"), before + 1);
    // The refused module's command has no id, so its button sends nothing.
    EXPECT_EQ(ribbon.LookupCommandId(L"01005001"), 0u);
    EXPECT_TRUE(script.AllAnswered());

    uikit::PumpEvents();
    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiPartsRibbon.png";
    EXPECT_TRUE(frame.SaveScreenshot(shot));
    frame.Close();
    uikit::PumpEvents();

    os::WritePrivateProfileString(L"count", L"count", L"0", ini);
    host->LoadAddins();
    SetAddinUserRights(nullptr);
}
