#pragma once

#include <memory>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace WorkOrders {

// "新建班组": the name of a new work team, trimmed; an empty name is refused.
class CCreateTeamGroupDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15002;
    enum : int { IDC_NAME = 15009 };
    CCreateTeamGroupDlg();
    ~CCreateTeamGroupDlg() override;
    const CString& GetTeamName() const { return m_name; }
    uikit::Edit& NameEdit() { return *m_edit; }

protected:
    void OnOK() override;

private:
    CString m_name;
    std::unique_ptr<uikit::StaticText> m_label;
    std::unique_ptr<uikit::Edit> m_edit;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

// "表头": the report head and its description (several lines; Return starts a new one).
class CTitleSetDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15008;
    enum : int { IDC_HEAD = 15025, IDC_DESC = 15026 };
    CTitleSetDlg(const CString& head, const CString& desc);
    ~CTitleSetDlg() override;
    const CString& GetHead() const { return m_head; }
    const CString& GetDesc() const { return m_desc; }
    uikit::Edit& HeadEdit() { return *m_headEdit; }
    uikit::Edit& DescEdit() { return *m_descEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CString m_head, m_desc;
    std::unique_ptr<uikit::StaticText> m_headLabel, m_descLabel;
    std::unique_ptr<uikit::Edit> m_headEdit, m_descEdit;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

}  // namespace WorkOrders
