#pragma once

#include <memory>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

namespace Scrutiny {

// "显示设置": the attribute keys to show, ticked in a grid; OK writes the ticks into the key store.
class KVX_API CProjAttrVisibelSettingDlg : public uikit::Dialog, public uikit::ISelAll {
public:
    static constexpr int kTemplateId = 144;
    enum : int { IDC_FRAME = 1019 };
    CProjAttrVisibelSettingDlg();
    ~CProjAttrVisibelSettingDlg() override;
    int SelectAll() override;
    int UnSelectAll() override;
    uikit::HeaderSelGridCtrl& GetGrid() { return *m_grid; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetAll(bool checked);
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
    std::unique_ptr<uikit::HeaderSelGridCtrl> m_grid;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

}  // namespace Scrutiny
