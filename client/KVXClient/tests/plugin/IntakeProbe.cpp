// A module add-in for the client's process tests, beside the real data-import module: loaded with the
// add-ins, it puts a scripted user in place of the prompter, so that the module's command "数据导入"
// runs its import-object dialog as a user does: the property of code CB, the data type 清单, ">>", the
// first partition and the first floor checked in the range popup, the popup left (it closes on
// deactivation), "确定"; then the import window, which it looks at and cancels. It registers no
// command of its own.
//
// With KVX_INTAKE_PROBE_HELD set the user meets properties others have instead, on the model
// KVX_INTAKE_PROBE_MODEL names (else the first): ZB, being processed,
// shows its mark (the screenshot is taken with it chosen); the property of the code the variable names,
// held by another user, stops "确定" at "此工程性质正在编辑中！"; the user cancels.
//
// KVX_INTAKE_PROBE_DIR names the folder of its record ("probe.txt"), KVX_INTAKE_PROBE_SHOTS the folder
// of the screenshots.
#include <memory>
#include <string>

#include "AddinHost/AddinHost.h"
#include "IntakeModuleTestKit/ImportObjDlg.h"
#include "ProbeKit.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IProjMng.h"
#include "uikit/Prompter.h"

namespace {

void Record(const std::string& line) { probekit::Record("KVX_INTAKE_PROBE_DIR", line); }

CString Shot(const char* name)
{
    return CString(os::text::FromUtf8(probekit::Folder("KVX_INTAKE_PROBE_SHOTS") + name));
}

std::string Items(const uikit::ComboBox& combo)
{
    std::string items;
    for (int i = 0; i < combo.GetCount(); ++i) items += (i ? "," : "") + os::text::ToUtf8(combo.GetLBText(i));
    return items;
}

bool Choose(uikit::ComboBox& combo, const CString& text)
{
    const int index = combo.FindStringExact(-1, text);
    if (index >= 0) combo.Choose(index);
    return index >= 0;
}

void ClickFirstChild(uikit::TreeCtrl& tree)
{
    if (uikit::HTREEITEM root = tree.GetRootItem())
        if (uikit::HTREEITEM first = tree.GetChildItem(root)) tree.ClickStateIcon(first);
}

// "选择导入对象" (10000) as the user works it. The dialog is the module's own class (the same header;
// only its inline members are used here, the object being the module library's).
int RunTheImportObjectDialog(uikit::Dialog& dialog)
{
    auto& d = static_cast<IntakeModule::CImportObjDlg&>(dialog);
    Record("project " + os::text::ToUtf8(d.ProjectText().GetWindowText()));
    Record("models " + Items(d.Models()));
    if (!Choose(d.Properties(), GetPropertyModule()->GetAttrNickName(L"CB"))) Record("failure no CB property");
    Record("types " + Items(d.DataTypes()));
    if (!Choose(d.DataTypes(), L"清单")) Record("failure no bill data type");
    d.RangeButton().Click();
    probekit::Settle(5);
    IntakeModule::CRangePopup* popup = d.LastPopup();
    Record("popup " + std::to_string(popup ? popup->TreeCount() : 0) + " " +
           os::text::ToUtf8(d.RangeButton().GetWindowText()));
    if (popup) {
        ClickFirstChild(popup->GetTree(0));
        ClickFirstChild(popup->GetTree(1));
        probekit::Settle(5);
        popup->SaveScreenshot(Shot("IntakeRangeCivil.png"));
        popup->Deactivate();
        probekit::Settle(5);
    }
    Record("range " + os::text::ToUtf8(d.RangeText().GetWindowText()) + " " +
           os::text::ToUtf8(d.RangeButton().GetWindowText()));
    if (auto* ok = dynamic_cast<uikit::Button*>(d.GetDlgItem(uikit::IDOK))) ok->Click();
    Record("ended " + std::to_string(d.IsEnded() ? d.GetEndCode() : 0));
    return uikit::IDCANCEL;
}

int GridRows(const uikit::Window& window)
{
    for (uikit::Window* child : window.GetChildren()) {
        if (auto* grid = dynamic_cast<uikit::GridCtrl*>(child)) return grid->GetRowCount();
        if (int rows = GridRows(*child)) return rows;
    }
    return 0;
}

// The import window "数据导入" (10007): the property held while it is open, its rows; then "取消".
int LookAtTheImportWindow(uikit::Dialog& dialog)
{
    std::vector<InverseStatusRecord> statuses;
    GetIntakeInterface()->GetSLProjInverseStatus({1}, statuses);
    for (const InverseStatusRecord& status : statuses)
        if (status.Attr == L"CB") Record("status " + std::to_string(status.Status));
    Record("rows " + std::string(GridRows(dialog) > 0 ? "some" : "none"));
    // Taken once the window has its frame, grid and buttons on screen.
    probekit::ShootOnceShown(dialog, Shot("IntakeFromClient.png"), 10);
    if (auto* cancel = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(uikit::IDCANCEL))) cancel->Click();
    Record("done");
    return uikit::IDCANCEL;
}

// The same dialog on a series whose ZB is being processed and held by another user.
int MeetTheHeldProperty(uikit::Dialog& dialog)
{
    auto& d = static_cast<IntakeModule::CImportObjDlg&>(dialog);
    // The unit may hold more models than the one checked: the test names it.
    const char* model = std::getenv("KVX_INTAKE_PROBE_MODEL");
    if (model && !Choose(d.Models(), CString(os::text::FromUtf8(model))))
        Record("failure no model " + std::string(model));
    std::string marked;
    for (const CString& name : d.Properties().GetMarked()) marked += " " + os::text::ToUtf8(name);
    Record("marked" + marked);
    Choose(d.Properties(), GetPropertyModule()->GetAttrNickName(L"ZB"));
    // The model's data types, whichever property is chosen.
    Record("types " + Items(d.DataTypes()));
    probekit::ShootOnceShown(d, Shot("IntakeImportObject.png"));
    const char* held = std::getenv("KVX_INTAKE_PROBE_HELD");
    if (!Choose(d.Properties(), GetPropertyModule()->GetAttrNickName(CString(os::text::FromUtf8(held ? held : "")))))
        Record("failure no held property");
    Choose(d.DataTypes(), L"清单");
    if (auto* ok = dynamic_cast<uikit::Button*>(d.GetDlgItem(uikit::IDOK))) ok->Click();
    Record("open " + std::string(d.IsEnded() ? "no" : "yes"));
    Record("done");
    return uikit::IDCANCEL;
}

constexpr int kProbeModuleId = 6;

class IntakeProbe : public probekit::QuietProbe {
public:
    IntakeProbe() : QuietProbe(kProbeModuleId) {}
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg*) override
    {
        // The scripted user stays for the life of the process.
        if (m_user || probekit::Folder("KVX_INTAKE_PROBE_DIR").empty()) return 1;
        m_user = std::make_unique<uikit::ScriptedPrompter>();
        if (std::getenv("KVX_INTAKE_PROBE_HELD")) {
            m_user->ExpectDialog(&MeetTheHeldProperty);
            m_user->ExpectBox(L"此工程性质正在编辑中！", uikit::IDOK);
        } else {
            m_user->ExpectDialog(&RunTheImportObjectDialog);
            m_user->ExpectDialog(&LookAtTheImportWindow);
        }
        return 1;
    }

private:
    std::unique_ptr<uikit::ScriptedPrompter> m_user;
};

IntakeProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &g_probe; }
