#pragma once

#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The about box: the product name with the client's version text.
class CAboutDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_VERSION = 1139;
    static constexpr int IDC_LINE = 1140;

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
