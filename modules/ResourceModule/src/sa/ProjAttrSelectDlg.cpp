/*
 * Runs the modal grid in which the user ticks the properties an analysis covers. The constructor
 * only builds controls and layout; OnInitDialog reads the nicknames and makes the rows from
 * candidates and previousNames, so both must be set before the dialog runs. OnConfirm turns ticked
 * rows back into property keys through the m_names list read at opening, and ends the dialog only
 * when at least one key came out.
 */
#include "ProjAttrSelectDlg.h"

#include <initializer_list>

#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

namespace ResourceModule {

namespace {

// The template's size of the window and the buttons' size, floors their contents may grow past.
constexpr uikit::Size kAttrSelectUnits{160, 180};
constexpr uikit::Size kAttrSelectButtonSize{75, 24};

}  // namespace

void LoadCheckHeaderImages(uikit::ImageList& images)
{
    // A list that holds images already is left alone, so calling this at each opening is harmless.
    if (images.GetCount() > 0) return;
    constexpr uikit::Colour kMagenta = 0xFF00FF;
    images.SetTransparentColor(kMagenta);
    uikit::LoadBitmap(images, 224, kMagenta);
}

CProjAttrSelectDlg::CProjAttrSelectDlg(NickNames nickNames)
    : uikit::Dialog(IDD, L"工程性质选择"), m_nickNames(std::move(nickNames))
{
    SetInitialSize(uikit::DialogUnitsToPixels(kAttrSelectUnits.cx, kAttrSelectUnits.cy));
    SetResizable(false);
    m_grid = std::make_unique<uikit::HeaderSelGridCtrl>(1);
    m_confirm = std::make_unique<uikit::Button>(IDC_CONFIRM, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{m_grid.get(), m_confirm.get(), m_cancel.get()})
        w->Create(this);
    // Laid out from its contents (the template gives the window's size only): the grid over the buttons.
    using uikit::Line;
    const uikit::Fit button{0, false, kAttrSelectButtonSize};
    SetLayout(Line::Down()
                  .Add(*m_grid, {1, true})
                  .Add(Line::Across().AddStretch().Add(*m_confirm, button).Add(*m_cancel, button), {0, true}));
    SetCommandHandler(IDC_CONFIRM, [this](int) { OnConfirm(); });
}

CProjAttrSelectDlg::~CProjAttrSelectDlg() = default;

bool CProjAttrSelectDlg::OnInitDialog()
{
    LoadCheckHeaderImages(m_headerImages);
    m_grid->Attach(0, this);
    m_grid->SetHeaderImageList(&m_headerImages);
    m_grid->RemoveAll();
    m_grid->DeleteAllColumns();
    m_grid->EnableHeader(true, 0);
    m_grid->InsertColumn(0, L"选择", 12, 0);
    m_grid->InsertColumn(1, L"性质", 100);
    m_grid->SetColumnName(0, CString());
    m_grid->SetHeaderAlign(0, uikit::HDF_CENTER);
    m_grid->SetColumnItemFactory(0, [] { return std::make_unique<uikit::GridCheckItem>(); });

    m_names.clear();
    if (m_nickNames) m_nickNames(m_names);
    // The nicknames drive the outer loop, so rows follow their order and not that of the
    // candidates, and a candidate without a nickname gets no row.
    for (const AttrNickNameRecord& name : m_names)
        for (const CString& key : candidates) {
            if (key != name.ProjAttr) continue;
            uikit::GridRow* row = m_grid->AddRow(false);
            // An empty set of earlier names counts as a first use and ticks everything. Ticks go
            // by shown name, so two properties of one name are ticked alike.
            const bool ticked = previousNames.empty() || previousNames.count(name.NickName) > 0;
            row->GetItem(0)->SetValue(uikit::GridValue(ticked), false);
            row->GetItem(1)->SetValue(uikit::GridValue(name.NickName), false);
        }
    m_grid->AdjustLayout();
    m_grid->UpdateCheckState();
    return true;
}

void CProjAttrSelectDlg::SetAll(bool ticked)
{
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->GetRow(r)->GetItem(0)->SetValue(uikit::GridValue(ticked), false);
    m_grid->AdjustLayout();
    m_grid->RedrawWindow();
}

int CProjAttrSelectDlg::SelectAll()
{
    SetAll(true);
    return 1;
}

int CProjAttrSelectDlg::UnSelectAll()
{
    SetAll(false);
    return 1;
}

void CProjAttrSelectDlg::OnConfirm()
{
    // A refused confirm leaves the dialog open and this runs again, so each attempt starts from
    // nothing.
    m_result.clear();
    for (int r = 0; r < m_grid->GetRowCount(); ++r) {
        const uikit::GridRow* row = m_grid->GetRow(r);
        if (!row->GetItem(0)->GetValue().GetBool()) continue;
        // A row keeps only the shown name. With CB and CB2 both named 成本, either row yields CB,
        // and ticking both still gives one entry.
        const CString shown = row->GetItem(1)->GetValue().GetText();
        // Two properties of one name: the first of them.
        for (const AttrNickNameRecord& name : m_names)
            if (name.NickName == shown) {
                m_result.emplace(name.ProjAttr, shown);
                break;
            }
    }
    if (m_result.empty()) {
        uikit::MessageBox(L"请至少选择一项性质！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    EndDialog(uikit::IDOK);
}

}  // namespace ResourceModule
