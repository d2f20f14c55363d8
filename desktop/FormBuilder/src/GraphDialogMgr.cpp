/*
 * Builds one dialog from a layout template and controls it through that template's id. Building by
 * path first registers the layout and marks it as owned; both ways then store a build record, read
 * the window kind from the layout root, create the window and register it. The id in the shared
 * state links these steps, and 0 stands for nothing built, so the destructor then has no
 * registrations to undo.
 */
#include "FormBuilder/GraphDialogMgr.h"

#include "FormBuilder/Frames.h"
#include "FormBuilder/Registries.h"
#include "FormBuilder/XmlTemplate.h"

namespace AutoUI {

struct CGraphDialogMgr::State {
    unsigned templateId = 0;
    IDialog* dialog = nullptr;
    bool ownsTemplate = false;
};

CGraphDialogMgr::CGraphDialogMgr() : m_state(std::make_unique<State>()) {}

CGraphDialogMgr::~CGraphDialogMgr()
{
    // The window is deleted before the record, the dialog group and an owned template are removed.
    delete m_state->dialog;
    if (m_state->templateId) {
        RemoveBuildRecord(m_state->templateId);
        RemoveDialogGroup(m_state->templateId);
        if (m_state->ownsTemplate) UnregisterTemplate(m_state->templateId);
    }
}

int CGraphDialogMgr::BuildDialog(const CString& path, IControlEventFactory* events, IControlFactory* controls,
                                 IControlSettingFactory* settings, IControlMsgNotity* listener, CWnd* parent)
{
    unsigned id = RegisterTemplate(path);
    m_state->ownsTemplate = true;
    return BuildDialog(id, events, controls, settings, listener, parent);
}

int CGraphDialogMgr::BuildDialog(unsigned templateId, IControlEventFactory* events, IControlFactory* controls,
                                 IControlSettingFactory* settings, IControlMsgNotity* listener, CWnd* parent)
{
    // Stored before any step that can fail, so the destructor removes the build record even when 0
    // is returned.
    m_state->templateId = templateId;
    AddBuildRecord(controls, settings, events, templateId, listener);
    CAutoUIBase* root = Root(templateId);
    // Without a root there is no window kind to read: nothing is created.
    if (!root) return 0;
    IDialog* dialog = DCreateDialog(parent, templateId, root->GetType());
    if (!dialog) return 0;
    m_state->dialog = dialog;
    RegisterDialog(templateId, dialog);
    return 1;
}

IDialog* CGraphDialogMgr::DCreateDialog(CWnd* parent, unsigned templateId, const CString& kind)
{
    if (kind == L"FloatDialog") return CreateFloatPane(parent, templateId);
    CFrameDialogFactory factory;
    return factory.CreateFrameDialog(parent, templateId);
}

int CGraphDialogMgr::ShowWindow(bool show) const { return m_state->dialog ? m_state->dialog->ShowWindow(show) : 0; }

IDialog* CGraphDialogMgr::GetDialog() const { return m_state->dialog; }

IControlBase* CGraphDialogMgr::GetControl(const CString& identity) const
{
    for (const auto& [node, control] : ControlsOf(m_state->templateId))
        if (control && control->GetIdentity() == identity) return control;
    return nullptr;
}

int CGraphDialogMgr::BuildSubDialog(const CXmlTemplate& tmpl, unsigned index)
{
    // A missing dialog and one that is not a CDialogFrame both fail this cast, so either gives 0.
    auto* frame = dynamic_cast<CDialogFrame*>(m_state->dialog);
    if (!frame) return 0;
    return frame->ReplacePage(index, tmpl.GetID(), tmpl.GetDlgRect());
}

void CGraphDialogMgr::EndDialog(int code)
{
    // The setting factory hears of the end first, then the listener is dropped, and only then is
    // the window closed.
    if (BuildRecord* record = FindBuildRecord(m_state->templateId))
        record->settingFactory->OnEndDialog(m_state->dialog, code);
    RemoveListener();
    if (auto* dialog = dynamic_cast<uikit::Dialog*>(m_state->dialog)) dialog->EndDialog(code);
}

void CGraphDialogMgr::EndDialogByOK() { EndDialog(uikit::IDOK); }
void CGraphDialogMgr::EndDialogByCancle() { EndDialog(uikit::IDCANCEL); }
void CGraphDialogMgr::RemoveListener() { AutoUI::RemoveListener(m_state->templateId); }
unsigned CGraphDialogMgr::GetTemplateId() const { return m_state->templateId; }

}  // namespace AutoUI
