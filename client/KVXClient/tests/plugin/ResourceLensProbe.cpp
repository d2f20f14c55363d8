// A module add-in for the client's process tests, beside the real resource-analysis module: loaded with
// the add-ins, it puts a scripted user in place of the prompter, so that the module's command
// "资源分析" runs its condition dialog as a user does: discipline 土建预算 and data type 清单, the
// object button "....", the object library's dialog with two bill items chosen, "开始分析>>" and the
// wait for the run. It registers no command of its own.
//
// KVX_SA_PROBE_DIR names the folder of its record ("probe.txt": "objects <text>", "ended <code>",
// "items <n>", "failure <text>", then "done"); KVX_SA_PROBE_SHOTS the folder of the screenshots.
#include <memory>
#include <string>

#include "AddinHost/AddinHost.h"
#include "Analyzer/Analyzer.h"
#include "ProbeKit.h"
#include "uikit/Prompter.h"

namespace {

constexpr int kProbeModuleId = 6;

void Record(const std::string& line) { probekit::Record("KVX_SA_PROBE_DIR", line); }

CString Shot(const char* name) { return CString(os::text::FromUtf8(probekit::Folder("KVX_SA_PROBE_SHOTS") + name)); }

bool Choose(uikit::Window* window, const wchar_t* text)
{
    auto* combo = dynamic_cast<uikit::ComboBox*>(window);
    if (!combo) return false;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetLBText(i) == text) {
            combo->Choose(i);
            return true;
        }
    return false;
}

void Click(uikit::Dialog& dialog, int id)
{
    if (auto* button = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(id))) button->Click();
}

// The condition dialog "资源分析" (10000) as the user works it.
int RunTheConditionDialog(uikit::Dialog& dialog)
{
    if (!Choose(dialog.GetDlgItem(10001), L"土建预算") || !Choose(dialog.GetDlgItem(10002), L"清单"))
        Record("failure no civil bill data type");
    Click(dialog, 1105);  // the object library's dialog: the next step of the script
    const uikit::Window* objects = dialog.GetDlgItem(1086);
    Record("objects " + (objects ? os::text::ToUtf8(objects->GetWindowText()) : std::string()));
    dialog.SaveScreenshot(Shot("ResourceAnalysisObjects.png"));
    probekit::Settle(5);
    dialog.SaveScreenshot(Shot("ResourceAnalysisObjects.png"));
    Click(dialog, 1106);  // "开始分析>>": the run on its worker, the dialog ends on its success
    for (int i = 0; i < 3000 && !dialog.IsEnded(); ++i) probekit::Settle(1);
    Record("ended " + std::to_string(dialog.IsEnded() ? dialog.GetEndCode() : 0));
    Record("items " + std::to_string(probekit::ReportItemLines()));
    Record("done");
    return uikit::IDCANCEL;
}

class ResourceLensProbe : public probekit::QuietProbe {
public:
    ResourceLensProbe() : QuietProbe(kProbeModuleId) {}
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg*) override
    {
        // The scripted user stays for the life of the process.
        if (!m_user && !probekit::Folder("KVX_SA_PROBE_DIR").empty()) {
            m_user = std::make_unique<uikit::ScriptedPrompter>();
            m_user->ExpectDialog(&RunTheConditionDialog);
            m_user->ExpectDialog(
                [](uikit::Dialog& d) { return probekit::ChooseObjects(d, 2, Shot("ResourceLensDlg.png")); });
        }
        return 1;
    }

private:
    std::unique_ptr<uikit::ScriptedPrompter> m_user;
};

ResourceLensProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &g_probe; }
