/*
 * Builds two modal input dialogs in code, one asking for a single name and the other for a head
 * and a description. The constructors make the controls, create them as children and hand them to
 * a layout whose frame and button row both dialogs share. The texts live twice: in the edit fields
 * while the user types, and in members that the getters return. OnOK copies from the first to the
 * second once its check has passed, then ends the dialog; a refusal leaves it open with the
 * members as they were.
 */
#include "SmallDialogs.h"

#include <initializer_list>
#include <utility>

#include "DispatchUi.h"
#include "uikit/Prompter.h"

namespace WorkOrders {

namespace {

// The two small dialogs' geometry, each a floor: "新建班组" 180 x 70 dialog units, "表头" 201 x 158; the labels
// 12 (10) pixels in, their fields from 80 (60) to 14 (12) from the right, 24 high; 确定 and 取消 75 x 24, 10
// apart, 12 in from the right and 14 above the bottom.
constexpr uikit::Size kTeamSize = uikit::DialogUnitsToPixels(180, 70);
constexpr uikit::Size kTitleSize = uikit::DialogUnitsToPixels(201, 158);
// The width is the distance between label and field: 12 + 68 puts the team name's field at 80.
constexpr uikit::Size kTeamLabelSize{80 - 12, 18};
constexpr uikit::Size kTitleLabelSize{60 - 10, 18};
constexpr int kFieldHeight = 24;
constexpr uikit::Size kSmallButtonSize{75, 24};
constexpr int kSmallButtonGap = 10;
// The layout's margin is what remains of the 12 pixels once kLineEdge is taken off.
constexpr int kSmallEdge = 12 - uikit::Dialog::kLineEdge;
// The bottom distance is 14 and the edge accounts for 12 of it, so 2 pixels of extra space follow
// the buttons.
constexpr int kSmallBottom = 14 - 12;
constexpr int kTitleRowGap = 10;

// The label and its field on one line, then 确定 and 取消 at the right.
uikit::Line FieldAndButtons(uikit::Line field, uikit::Window& ok, uikit::Window& cancel)
{
    const uikit::Fit button{0, false, kSmallButtonSize};
    // The field line carries the weight 1 and so takes the spare height; the button row has 0. The
    // stretch in front of 确定 pushes both buttons to the right.
    return uikit::Line::Down(kTitleRowGap)
        .Add(std::move(field), {1, true})
        .Add(uikit::Line::Across(kSmallButtonGap).AddStretch().Add(ok, button).Add(cancel, button), {0, true})
        .AddSpace(kSmallBottom)
        .Margin(kSmallEdge);
}

}  // namespace

CCreateTeamGroupDlg::CCreateTeamGroupDlg() : uikit::Dialog(kTemplateId, L"新建班组")
{
    SetInitialSize(kTeamSize);
    SetResizable(false);  // the template's dialog frame
    m_label = std::make_unique<uikit::StaticText>(0, L"名称：");
    m_edit = std::make_unique<uikit::Edit>(IDC_NAME);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    // The layout below dereferences these pointers, so the controls must exist by then; the
    // members go on owning them.
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{m_label.get(), m_edit.get(), m_ok.get(), m_cancel.get()})
        w->Create(this);
    SetLayout(FieldAndButtons(
        uikit::Line::Across(0).Add(*m_label, {0, false, kTeamLabelSize}).Add(*m_edit, {1, false, {0, kFieldHeight}}),
        *m_ok, *m_cancel));
}

CCreateTeamGroupDlg::~CCreateTeamGroupDlg() = default;

// Works on a trimmed copy, so the field keeps the text as typed when the name is refused.
void CCreateTeamGroupDlg::OnOK()
{
    CString name = m_edit->GetWindowText();
    name.Trim();
    // Tested after Trim, so three blanks count as empty, while "a b" keeps its inner blank.
    if (name.IsEmpty()) {
        uikit::MessageBox(L"请输入班组名称！", L"", uikit::MB_OK);
        return;
    }
    m_name = name;
    EndDialog(uikit::IDOK);
}

// Keeps the given texts in the members and leaves the fields empty until OnInitDialog, so the
// getters return the given texts unless OK is accepted.
CTitleSetDlg::CTitleSetDlg(const CString& head, const CString& desc)
    : uikit::Dialog(kTemplateId, L"表头"), m_head(head), m_desc(desc)
{
    SetInitialSize(kTitleSize);
    SetResizable(false);  // the template's dialog frame
    m_headLabel = std::make_unique<uikit::StaticText>(0, L"名称：");
    m_descLabel = std::make_unique<uikit::StaticText>(0, L"说明：");
    m_headEdit = std::make_unique<uikit::Edit>(IDC_HEAD);
    m_descEdit = std::make_unique<uikit::Edit>(IDC_DESC, true);
    m_descEdit->SetWantReturn(true);
    m_descEdit->SetWordWrap(true);
    // 200 twips: 10 points.
    m_descEdit->SetDefaultTextSize(10);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             m_headLabel.get(), m_headEdit.get(), m_descLabel.get(), m_descEdit.get(), m_ok.get(), m_cancel.get()})
        w->Create(this);
    const uikit::Fit label{0, false, kTitleLabelSize};
    // The description's row has the weight and grows with the dialog, while the head's row stays
    // one field high. The stretch under 说明 keeps that label at the top beside the tall field.
    SetLayout(FieldAndButtons(
        uikit::Line::Down(kTitleRowGap)
            .Add(uikit::Line::Across(0).Add(*m_headLabel, label).Add(*m_headEdit, {1, false, {0, kFieldHeight}}),
                 {0, true})
            .Add(uikit::Line::Across(0)
                     .Add(uikit::Line::Down(0).Add(*m_descLabel, label).AddStretch(), {0, true})
                     .Add(*m_descEdit, {1, true}),
                 {1, true}),
        *m_ok, *m_cancel));
}

CTitleSetDlg::~CTitleSetDlg() = default;

bool CTitleSetDlg::OnInitDialog()
{
    m_headEdit->SetWindowText(m_head);
    m_headEdit->SetCaretToEnd();
    m_descEdit->SetWindowText(m_desc);
    m_headEdit->SetFocus();
    // False, as by the Win32 convention for dialog initialisation: the focus was set here, and
    // true would ask for the default focus instead.
    return false;
}

// Unlike the team name, the head is not trimmed, so a head of blanks is accepted. An empty
// description is accepted too.
void CTitleSetDlg::OnOK()
{
    const CString head = m_headEdit->GetWindowText();
    if (head.IsEmpty()) {
        uikit::MessageBox(L"表头为空，请输入表头！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    // Both members change together and after the check, so a refused head does not leave a new
    // description behind.
    m_head = head;
    m_desc = m_descEdit->GetWindowText();
    EndDialog(uikit::IDOK);
}

}  // namespace WorkOrders
