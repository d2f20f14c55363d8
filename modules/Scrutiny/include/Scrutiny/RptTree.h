#pragma once

#include <memory>

#include "Scrutiny/Widget.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"
#include "uikit/ImageList.h"
#include "uikit/TreeCtrl.h"

namespace Scrutiny {

// The report type of a report name of the trees, -1 for any other text (the group items).
KVX_API int ReportTypeOf(const CString& name);

// The tree of a tab's detail reports under "造价" and "工程量"; a click or Enter on a report opens
// it through the mediator.
class KVX_API CRptTreeCtrl : public uikit::TreeCtrl {
public:
    explicit CRptTreeCtrl(int id = 1021) : uikit::TreeCtrl(id) {}
    CAuditMediator* m_mediator = nullptr;

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
};

class KVX_API CRptTreeDlg : public uikit::FormView, public CWidget {
public:
    static constexpr int kTemplateId = 145;
    CRptTreeDlg();
    void SetTabKey(const CString& key) { m_tabKey = key; }
    // Builds the tree of the tab key; an unknown key leaves it empty.
    void Init();
    // Enter: the selected item's report.
    void PressEnter();
    CRptTreeCtrl& GetTree() { return *m_tree; }
    void Layout(int width, int height);

private:
    CString m_tabKey;
    uikit::ImageList m_images{uikit::Size{16, 16}};
    std::unique_ptr<uikit::StaticText> m_caption;
    std::unique_ptr<CRptTreeCtrl> m_tree;
};

}  // namespace Scrutiny
