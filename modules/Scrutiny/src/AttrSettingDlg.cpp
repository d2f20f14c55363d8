#include "Scrutiny/AttrSettingDlg.h"

#include "Scrutiny/AttrKeys.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

namespace Scrutiny {

namespace {

constexpr uikit::Colour kMagenta = 0xFF00FF;
// The design's size of the window (a floor: it grows with its grid's columns); the buttons' size a floor
// for their texts.
constexpr uikit::Size kSettingUnits{177, 233};
constexpr uikit::Size kSettingButtonSize{75, 24};

}  // namespace

CProjAttrVisibelSettingDlg::CProjAttrVisibelSettingDlg() : uikit::Dialog(kTemplateId, L"显示设置")
{
    SetInitialSize(uikit::DialogUnitsToPixels(kSettingUnits.cx, kSettingUnits.cy));
    SetResizable(false);
    m_grid = std::make_unique<uikit::HeaderSelGridCtrl>(1);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : {static_cast<uikit::Window*>(m_grid.get()), static_cast<uikit::Window*>(m_ok.get()),
                             static_cast<uikit::Window*>(m_cancel.get())})
        w->Create(this);
    using uikit::Line;
    const uikit::Fit button{0, false, kSettingButtonSize};
    SetLayout(Line::Down()
                  .Add(*m_grid, {1, true})
                  .Add(Line::Across().AddStretch().Add(*m_ok, button).Add(*m_cancel, button), {0, true}));
}

CProjAttrVisibelSettingDlg::~CProjAttrVisibelSettingDlg() = default;

bool CProjAttrVisibelSettingDlg::OnInitDialog()
{
    if (m_headerImages.GetCount() == 0) {
        m_headerImages.SetTransparentColor(kMagenta);
        uikit::LoadBitmap(m_headerImages, 149, kMagenta);
    }
    m_grid->Attach(0, this);
    m_grid->SetHeaderImageList(&m_headerImages);
    m_grid->RemoveAll();
    m_grid->DeleteAllColumns();
    m_grid->EnableHeader(true, 0);
    m_grid->InsertColumn(0, L"选择", 80, 0);
    m_grid->InsertColumn(1, L"工程性质", 120);
    m_grid->SetColumnName(0, CString());
    for (int c = 0; c < 2; ++c) m_grid->SetHeaderAlign(c, uikit::HDF_CENTER);
    m_grid->SetColumnAlign(1, uikit::HDF_CENTER);
    m_grid->SetColumnItemFactory(0, [] { return std::make_unique<uikit::GridCheckItem>(); });

    std::vector<AttrNickNameRecord*> attrs;
    if (GetScrutinyEnv().attrNames) GetScrutinyEnv().attrNames(attrs);
    const std::vector<CString> selection = AttrKeyStore::Instance().GetSelection();
    for (const AttrSide& side : AttrSides()) {
        for (const AttrNickNameRecord* attr : attrs) {
            if (attr->AttrConfig != 1 && attr->ProjAttr != L"SLMD") continue;
            const CString key = CString(side.key) + L"-" + attr->ProjAttr;
            const bool ticked =
                attr->AttrConfig == 1 &&
                (selection.empty() || std::find(selection.begin(), selection.end(), key) != selection.end());
            uikit::GridRow* row = m_grid->AddRow(false);
            row->GetItem(0)->SetValue(uikit::GridValue(ticked), false);
            row->GetItem(1)->SetValue(uikit::GridValue(CString(side.caption) + L"-" + attr->NickName), false);
        }
    }
    m_grid->AdjustLayout();
    m_grid->UpdateCheckState();
    return true;
}

void CProjAttrVisibelSettingDlg::SetAll(bool checked)
{
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->GetRow(r)->GetItem(0)->SetValue(uikit::GridValue(checked), false);
    m_grid->AdjustLayout();
    m_grid->RedrawWindow();
}

int CProjAttrVisibelSettingDlg::SelectAll()
{
    SetAll(true);
    return 1;
}

int CProjAttrVisibelSettingDlg::UnSelectAll()
{
    SetAll(false);
    return 1;
}

void CProjAttrVisibelSettingDlg::OnOK()
{
    std::vector<CString> captions;
    for (int r = 0; r < m_grid->GetRowCount(); ++r) {
        const uikit::GridRow* row = m_grid->GetRow(r);
        if (row->GetItem(0)->GetValue().GetBool()) captions.push_back(row->GetItem(1)->GetValue().GetText());
    }
    if (captions.empty()) {
        uikit::MessageBox(L"请至少选择一项工程属性!");
        return;
    }
    AttrKeyStore& store = AttrKeyStore::Instance();
    store.ClearSelection();
    for (const CString& caption : captions) store.AddToSelection(store.GetKey(caption));
    EndDialog(uikit::IDOK);
}

}  // namespace Scrutiny
