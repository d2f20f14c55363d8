#pragma once

#include <memory>

#include "FormBuilder/Contracts.h"
#include "os/CString.h"
#include "os/Export.h"

namespace AutoUI {

class CXmlTemplate;

// Builds a dialog (or pane) from a layout file or a registered template, shows it, finds its
// controls and ends it. One manager builds one dialog.
class KVX_API CGraphDialogMgr {
public:
    CGraphDialogMgr();
    ~CGraphDialogMgr();
    CGraphDialogMgr(const CGraphDialogMgr&) = delete;
    CGraphDialogMgr& operator=(const CGraphDialogMgr&) = delete;

    // 1 once a dialog object exists; 0 when the layout has no root (nothing is created).
    int BuildDialog(const CString& path, IControlEventFactory* events, IControlFactory* controls,
                    IControlSettingFactory* settings, IControlMsgNotity* listener, CWnd* parent);
    int BuildDialog(unsigned templateId, IControlEventFactory* events, IControlFactory* controls,
                    IControlSettingFactory* settings, IControlMsgNotity* listener, CWnd* parent);
    // A modal frame runs and answers its end code; a modeless one or a pane answers 1.
    int ShowWindow(bool show) const;
    IDialog* GetDialog() const;
    IControlBase* GetControl(const CString& identity) const;
    int BuildSubDialog(const CXmlTemplate& tmpl, unsigned index);
    void EndDialog(int code);
    void EndDialogByOK();
    void EndDialogByCancle();
    void RemoveListener();
    unsigned GetTemplateId() const;

private:
    IDialog* DCreateDialog(CWnd* parent, unsigned templateId, const CString& kind);
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace AutoUI
