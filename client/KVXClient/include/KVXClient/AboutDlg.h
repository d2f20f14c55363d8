#pragma once

#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The about box: the program's icon beside the product name and the client's version text, the link to
// the maker's site at the bottom left and 确定 at the bottom right.
class CAboutDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 100;
    static constexpr int kProgramIcon = 128;
    static constexpr int IDC_VERSION = 1139;
    static constexpr int IDC_LINE = 1140;
    static constexpr int IDC_SITE_LINK = 1041;

    CAboutDlg();
    uikit::StaticText* VersionLabel() const { return m_version; }

protected:
    bool OnInitDialog() override;

private:
    uikit::StaticText* m_version = nullptr;
};

namespace KVXClient {
// "<client version>.<network service version>" (0 without the network service library).
CString GetVersionText();
}  // namespace KVXClient
