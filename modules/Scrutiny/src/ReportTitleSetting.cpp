#include "Scrutiny/ReportTitleSetting.h"

#include <vector>

namespace Scrutiny {

CReportTitleSetting::CReportTitleSetting(const CString& title, const CString& text)
    : uikit::Dialog(kTemplateId, L"表头"), m_title(title), m_text(text)
{
    const uikit::Size size = uikit::DialogUnitsToPixels(199, 155);
    SetInitialSize(size);
    SetResizable(false);
    m_titleLabel = std::make_unique<uikit::StaticText>(0, L"名称：");
    m_textLabel = std::make_unique<uikit::StaticText>(0, L"说明：");
    m_titleEdit = std::make_unique<uikit::Edit>(IDC_TITLE);
    m_textEdit = std::make_unique<uikit::Edit>(IDC_TEXT, true);
    m_textEdit->SetWantReturn(true);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    const struct {
        uikit::Window* w;
        uikit::Rect r;
    } places[] = {
        {m_titleLabel.get(), {10, 14, 60, 32}},
        {m_titleEdit.get(), {60, 10, size.cx - 12, 34}},
        {m_textLabel.get(), {10, 46, 60, 64}},
        {m_textEdit.get(), {60, 44, size.cx - 12, size.cy - 48}},
        {m_ok.get(), {size.cx - 170, size.cy - 38, size.cx - 95, size.cy - 14}},
        {m_cancel.get(), {size.cx - 85, size.cy - 38, size.cx - 12, size.cy - 14}},
    };
    for (const auto& p : places) {
        p.w->Create(this);
        p.w->MoveWindow(p.r);
    }
}

CReportTitleSetting::~CReportTitleSetting() = default;

bool CReportTitleSetting::OnInitDialog()
{
    m_titleEdit->SetWindowText(m_title);
    m_textEdit->SetWindowText(m_text);
    return true;
}

void CReportTitleSetting::OnOK()
{
    m_title = m_titleEdit->GetWindowText();
    m_text = m_textEdit->GetWindowText();
    EndDialog(uikit::IDOK);
}

HeaderLines SplitHeaderText(const CString& text, bool areaShown, bool projectNamed)
{
    std::vector<CString> lines;
    int start = 0;
    for (int at = text.Find(L"\r\n"); at >= 0; at = text.Find(L"\r\n", start)) {
        lines.push_back(text.Mid(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.Mid(start));
    HeaderLines out;
    out.department = lines[0];
    const size_t restFrom = areaShown ? 2 : 1;
    if (areaShown && lines.size() > 1) out.area = lines[1];
    if (restFrom < lines.size()) {
        CString rest = lines[restFrom];
        for (size_t i = restFrom + 1; i < lines.size(); ++i) rest += L"\r\n" + lines[i];
        out.description = rest;
    }
    if (out.department.IsEmpty()) out.department = projectNamed ? L"工程名称：" : L"项目名称：";
    if (out.area.IsEmpty()) out.area = L"建筑面积：";
    return out;
}

CString JoinHeaderText(bool departmentShown, const CString& department, bool areaShown, const CString& area,
                       bool descShown, const CString& description)
{
    CString text;
    if (departmentShown) text = department;
    if (areaShown) text = text.IsEmpty() ? area : text + L"\r\n" + area;
    if (descShown) text += L"\r\n" + description;
    return text;
}

}  // namespace Scrutiny
