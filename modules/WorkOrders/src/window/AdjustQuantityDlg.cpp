#include "AdjustQuantityDlg.h"

#include <cwchar>

#include "DispatchUi.h"
#include "uikit/ItemPaint.h"
#include "uikit/Prompter.h"

namespace WorkOrders {

namespace {

constexpr uikit::Colour kBlue = uikit::Rgb(0, 0, 255);
constexpr uikit::Colour kRed = uikit::Rgb(255, 0, 0);

// A value to two decimals, read back from its text.
double D2(double value) { return std::wcstod(Two(value).c_str(), nullptr); }

}  // namespace

double LeadingNumber(const CString& text) { return std::wcstod(text.c_str(), nullptr); }

bool IsValidAdjustText(const CString& text)
{
    if (text.IsEmpty() || text == L"0.00" || LeadingNumber(text) >= 1e-8) return true;
    return text.SpanIncluding(L"0123456789.").GetLength() == text.GetLength();
}

void CAdjustQtyItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    DrawLabel(painter, rect, GetLabel(), textColour);
}

bool CAdjustQtyItem::OnUpdateValue(const CString& text)
{
    auto* grid = static_cast<CAdjustQtyGrid*>(GetOwnerList());
    if (!grid || !GetParentRow() || GetColumnId() != CAdjustQtyGrid::kColAdjust)
        return uikit::GridItem::OnUpdateValue(text);
    grid->Recalculate(GetParentRow()->GetRowId(), text);
    return true;
}

CAdjustQtyGrid::CAdjustQtyGrid() : uikit::GridCtrl(kId)
{
    const struct {
        const wchar_t* name;
        int width;
    } columns[] = {{L"序号", 50}, {L"项目编码", 100}, {L"项目名称", 172},   {L"项目特征", 150}, {L"计量单位", 60},
                   {L"计划", 60}, {L"调整", 60},      {L"尚可派工量", 100}, {L"总工程量", 100}};
    int n = 0;
    for (const auto& c : columns) {
        InsertColumn(n, c.name, c.width);
        SetHeaderAlign(n, uikit::HDF_CENTER);
        SetColumnAlign(n, n <= 4 ? uikit::HDF_CENTER : uikit::HDF_RIGHT);
        ++n;
    }
    EnableHeader(true, 0);
    GetColumnsInfo().SetHeaderLineCount(2);
    GetColumnsInfo().AddHeaderItem(0, kColPlan, kColAdjust, L"本次派工量");
    SetSingleSel(true);
    SetWholeRowSel(true);
}

std::unique_ptr<uikit::GridItem> CAdjustQtyGrid::CreateItem(int, int column)
{
    auto item = std::make_unique<CAdjustQtyItem>();
    item->AllowEdit(column == kColAdjust);
    item->SetReadOnly(column != kColAdjust);
    if (column == kColAdjust) item->textColour = kBlue;
    return item;
}

CAdjustQtyItem* CAdjustQtyGrid::Item(int row, int column) const
{
    uikit::GridRow* r = GetRow(row);
    return r ? static_cast<CAdjustQtyItem*>(r->GetItem(column)) : nullptr;
}

CString CAdjustQtyGrid::Text(int row, int column) const
{
    const CAdjustQtyItem* item = Item(row, column);
    return item ? item->GetValue().GetText() : CString();
}

const StDispQDItem* CAdjustQtyGrid::Loaded(int row) const
{
    uikit::GridRow* r = GetRow(row);
    return r ? reinterpret_cast<const StDispQDItem*>(r->GetData()) : nullptr;
}

void CAdjustQtyGrid::Fill(const std::vector<StDispQDItem>& rows)
{
    RemoveAll();
    int n = 0;
    for (const StDispQDItem& r : rows) {
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&r));
        const CString texts[] = {CString::Formatted(L"%d", ++n),
                                 r.code,
                                 r.name,
                                 r.characteristic,
                                 r.unit,
                                 Two(r.planQty),
                                 r.adjustQty == r.planQty ? CString() : Two(r.adjustQty),
                                 Two(r.remainByAdjust),
                                 Two(r.taskQty)};
        for (int c = 0; c < 9; ++c) row->GetItem(c)->SetValue(uikit::GridValue(texts[c]), false);
    }
    AdjustLayout();
}

void CAdjustQtyGrid::Recalculate(int row, const CString& text)
{
    CAdjustQtyItem* cell = Item(row, kColAdjust);
    const StDispQDItem* loaded = Loaded(row);
    if (!cell || !loaded) return;
    double v = 0;
    if (!text.IsEmpty()) {
        cell->textColour = kBlue;
        if (text != L"0" && text != L"0.00") {
            v = LeadingNumber(text);
            if (v < 1e-8) {
                // Shown red, kept as typed, nothing recalculated.
                cell->textColour = kRed;
                cell->SetValue(uikit::GridValue(text));
                return;
            }
        }
        cell->SetValue(uikit::GridValue(Two(v)));
    } else {
        cell->SetValue(uikit::GridValue(CString()));
        v = LeadingNumber(Text(row, kColPlan));
    }
    Item(row, kColRemain)->SetValue(uikit::GridValue(Two(D2(loaded->remainByAdjust) + D2(loaded->adjustQty) - v)));
}

namespace {

// The window's geometry, each a floor: 594 x 276 dialog units; the grid over the width, 5 above the
// buttons; 确定 and 取消 80 x 24, 20 apart, 20 in from the right.
constexpr uikit::Size kAdjustSize = uikit::DialogUnitsToPixels(594, 276);
constexpr uikit::Size kAdjustButtonSize{80, 24};
constexpr int kAdjustButtonGap = 20;
constexpr int kAboveAdjustButtons = 5;
constexpr int kAdjustRight = 20 - uikit::Dialog::kLineEdge;

}  // namespace

CAdjustQuantityDlg::CAdjustQuantityDlg(KVXWorkOrders::IWorkOrdersMng* mng)
    : uikit::Dialog(kTemplateId, L"调整派工量"), m_mng(mng)
{
    SetInitialSize(kAdjustSize);
    SetResizable(true);
    SetMaximizeBox(true);
    m_grid = std::make_unique<CAdjustQtyGrid>();
    m_ok = std::make_unique<uikit::Button>(IDC_OK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    m_grid->Create(this);
    m_ok->Create(this);
    m_cancel->Create(this);
    const uikit::Fit button{0, false, kAdjustButtonSize};
    SetLayout(uikit::Line::Down(kAboveAdjustButtons)
                  .Add(*m_grid, {1, true})
                  .Add(uikit::Line::Across(kAdjustButtonGap)
                           .AddStretch()
                           .Add(*m_ok, button)
                           .Add(*m_cancel, button)
                           .AddSpace(kAdjustRight - kAdjustButtonGap),
                       {0, true}));
    SetCommandHandler(IDC_OK, [this](int) { OnOK(); });
    // Enter anywhere, a cell's editor included, is OK (the typed text taken first); it is consumed.
    SetKeyFilter([this](unsigned vk) {
        if (vk != uikit::VK_RETURN) return false;
        if (m_grid->IsEditing()) m_grid->EndEditItem(true);
        OnOK();
        return true;
    });
}

CAdjustQuantityDlg::~CAdjustQuantityDlg() = default;

int CAdjustQuantityDlg::SetNodeAndShow(const StDispNodeInfo& node, int rowPos)
{
    m_node = node;
    m_rowPos = rowPos;
    return DoModal();
}

bool CAdjustQuantityDlg::OnInitDialog()
{
    m_loaded.clear();
    if (m_mng) m_mng->GetNodeItems(m_node, m_loaded);
    m_grid->Fill(m_loaded);
    // The activated record, counted from 0.
    const int row = m_rowPos < 1 ? 0 : m_rowPos;
    if (row < m_grid->GetRowCount()) m_grid->SetCurSel(row);
    return true;
}

bool CAdjustQuantityDlg::IsInputValid() const
{
    // Every row, from the first.
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        if (!IsValidAdjustText(m_grid->Text(r, CAdjustQtyGrid::kColAdjust))) return false;
    return true;
}

std::vector<StDispQDItem> CAdjustQuantityDlg::CollectAdjusted() const
{
    std::vector<StDispQDItem> rows;
    for (int r = 0; r < m_grid->GetRowCount(); ++r) {
        StDispQDItem item = *m_grid->Loaded(r);
        const CString text = m_grid->Text(r, CAdjustQtyGrid::kColAdjust);
        if (!text.IsEmpty()) {
            const double v = LeadingNumber(text);
            item.adjustQty = v;
            item.remainByAdjust = item.planQty - v + item.remainByPlan;
        } else {
            item.adjustQty = item.planQty;
        }
        rows.push_back(item);
    }
    return rows;
}

void CAdjustQuantityDlg::OnOK()
{
    if (m_grid->IsEditing()) m_grid->EndEditItem(true);
    if (!IsInputValid()) {
        uikit::MessageBox(L"输入的调整量格式不正确，请更改后再点击确定按钮！", L"", uikit::MB_OK);
        return;
    }
    if (m_mng && m_mng->AdjustBill(m_node, CollectAdjusted())) {
        EndDialog(uikit::IDOK);
        return;
    }
    if (uikit::MessageBox(L"派工单调整失败，是否关闭本窗体？", L"", uikit::MB_OKCANCEL) == uikit::IDOK)
        EndDialog(uikit::IDOK);
}

}  // namespace WorkOrders
