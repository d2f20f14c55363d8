#pragma once

#include <memory>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace Scrutiny {

// "表头": the report's title and its header text (several lines, Return makes a new one).
class KVX_API CReportTitleSetting : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 3;
    enum : int { IDC_TITLE = 10006, IDC_TEXT = 10009 };
    CReportTitleSetting(const CString& title, const CString& text);
    ~CReportTitleSetting() override;
    CString GetTitle() const { return m_title; }
    CString GetText() const { return m_text; }
    uikit::Edit& GetTitleEdit() { return *m_titleEdit; }
    uikit::Edit& GetTextEdit() { return *m_textEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CString m_title, m_text;
    std::unique_ptr<uikit::StaticText> m_titleLabel, m_textLabel;
    std::unique_ptr<uikit::Edit> m_titleEdit, m_textEdit;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

// The header lines the settings hand back, split as the report dialog takes them.
struct HeaderLines {
    CString department;
    CString area;
    CString description;
};
// The first line is the department ("项目名称：" or "工程名称：" when empty), the next the area when
// the area line shows ("建筑面积：" when empty), the rest (joined by "\r\n") the description.
KVX_API HeaderLines SplitHeaderText(const CString& text, bool areaShown, bool projectNamed);
// The header text the settings start from: the department, the area and the description lines of
// the sections shown, joined by "\r\n".
KVX_API CString JoinHeaderText(bool departmentShown, const CString& department, bool areaShown, const CString& area,
                               bool descShown, const CString& description);

}  // namespace Scrutiny
