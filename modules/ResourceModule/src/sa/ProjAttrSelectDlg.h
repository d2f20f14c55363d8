#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Reservoir/ProjectRecords.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

namespace ResourceModule {

// The check header's three images (bitmap 224: 12 x 12, none, some, all ticked; magenta transparent),
// loaded into the list unless it holds them already.
void LoadCheckHeaderImages(uikit::ImageList& images);

// "工程性质选择" (10001): the properties an analysis covers, ticked in a grid whose check header
// ticks or clears them all.
class CProjAttrSelectDlg : public uikit::Dialog, public uikit::ISelAll {
public:
    static constexpr int IDD = 10001;
    static constexpr int IDC_CONFIRM = 10004;
    using NickNames = std::function<bool(std::vector<AttrNickNameRecord>& names)>;

    explicit CProjAttrSelectDlg(NickNames nickNames);
    ~CProjAttrSelectDlg() override;
    // Set before the dialog runs: the property keys offered and the names chosen before.
    std::vector<CString> candidates;
    std::set<CString> previousNames;
    // Filled when the user confirms: key → name.
    const std::map<CString, CString>& Result() const { return m_result; }

    int SelectAll() override;
    int UnSelectAll() override;
    uikit::HeaderSelGridCtrl& Grid() { return *m_grid; }
    uikit::Button& ConfirmButton() { return *m_confirm; }

protected:
    bool OnInitDialog() override;

private:
    void SetAll(bool ticked);
    void OnConfirm();

    NickNames m_nickNames;
    std::vector<AttrNickNameRecord> m_names;
    std::map<CString, CString> m_result;
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
    std::unique_ptr<uikit::HeaderSelGridCtrl> m_grid;
    std::unique_ptr<uikit::Button> m_confirm, m_cancel;
};

}  // namespace ResourceModule
