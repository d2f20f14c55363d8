/*
 * Edits a report's title and header text in a dialog, and converts the header text between one
 * string and its department, area and description. The dialog takes both texts in its constructor,
 * shows them when it opens and stores the edited ones in OnOK. SplitHeaderText and JoinHeaderText
 * work on lines parted by CR LF: department first, then the area if shown, then the description,
 * which may itself run over several lines. Both need the same area flag for a text, or the second
 * line changes its meaning.
 */
#include "Scrutiny/ReportTitleSetting.h"

#include <initializer_list>
#include <vector>

namespace Scrutiny {

namespace {

// The design's size of the window, a floor as are the labels' width and the buttons' size (longer texts
// or a larger font widen them).
constexpr uikit::Size kTitleUnits{199, 155};
constexpr int kTitleLabelWidth = 50;
constexpr uikit::Size kTitleButtonSize{75, 24};

}  // namespace

CReportTitleSetting::CReportTitleSetting(const CString& title, const CString& text)
    : uikit::Dialog(kTemplateId, L"表头"), m_title(title), m_text(text)
{
    SetInitialSize(uikit::DialogUnitsToPixels(kTitleUnits.cx, kTitleUnits.cy));
    SetResizable(false);
    m_titleLabel = std::make_unique<uikit::StaticText>(0, L"名称：");
    m_textLabel = std::make_unique<uikit::StaticText>(0, L"说明：");
    m_titleEdit = std::make_unique<uikit::Edit>(IDC_TITLE);
    m_textEdit = std::make_unique<uikit::Edit>(IDC_TEXT, true);
    // Enter must reach this field as a line break, because the breaks are what separate the parts
    // of the header.
    m_textEdit->SetWantReturn(true);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             m_titleLabel.get(), m_titleEdit.get(), m_textLabel.get(), m_textEdit.get(), m_ok.get(), m_cancel.get()})
        w->Create(this);
    // Each label beside its field, as wide as the wider label's text; the header text takes the height.
    using uikit::Line;
    const uikit::Fit label{0, false, {kTitleLabelWidth, 0}};
    const uikit::Fit button{0, false, kTitleButtonSize};
    SetLayout(Line::Down()
                  .Add(Line::Across().Add(*m_titleLabel, label).Add(*m_titleEdit, {1, false}), {0, true})
                  .Add(Line::Across()
                           .Add(Line::Down().Add(*m_textLabel, label).AddStretch(), {0, true})
                           .Add(*m_textEdit, {1, true}),
                       {1, true})
                  .Add(Line::Across().AddStretch().Add(*m_ok, button).Add(*m_cancel, button), {0, true}));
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
    // Both fields are read before the dialog ends, so the members already hold the edited texts
    // when the caller continues.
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
    // The last line is added even when empty, so an empty text still gives one line and lines[0]
    // below is valid.
    lines.push_back(text.Mid(start));
    HeaderLines out;
    out.department = lines[0];
    // "a", "b", "c" on three lines give department "a", area "b" and description "c" with the area
    // shown; without it the description is "b" and "c", joined again by a line break.
    const size_t restFrom = areaShown ? 2 : 1;
    if (areaShown && lines.size() > 1) out.area = lines[1];
    if (restFrom < lines.size()) {
        CString rest = lines[restFrom];
        for (size_t i = restFrom + 1; i < lines.size(); ++i) rest += L"\r\n" + lines[i];
        out.description = rest;
    }
    // An empty department or area becomes a bare caption for the user to complete; the area gets
    // its caption even when it is not shown.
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
    // The break goes in even when nothing precedes it: a description "D" alone becomes a break and
    // "D", which SplitHeaderText without the area reads as an empty first line and description
    // "D".
    if (descShown) text += L"\r\n" + description;
    return text;
}

}  // namespace Scrutiny
