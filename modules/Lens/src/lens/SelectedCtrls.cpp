#include "SelectedCtrls.h"

#include <algorithm>
#include <cwchar>

#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"

namespace lens {

using uikit::GridRow;

int GlyphIndex(int grade)
{
    if (grade >= 1 && grade <= 5) return grade - 1;
    if (grade >= 11 && grade <= 15) return grade - 6;
    if (grade >= 21 && grade <= 25) return grade - 11;
    if (grade >= 31 && grade <= 35) return grade - 16;
    if (grade == 6) return 20;
    if (grade == 7) return 21;
    return 100;
}

const uikit::ImageList& GlyphStrip()
{
    static const uikit::ImageList strip = [] {
        uikit::ImageList list(uikit::Size{16, 16});
        uikit::LoadBitmap(list, 5007, kMarkColour);
        return list;
    }();
    return strip;
}

void SplitGradeText(const CString& text, int& grade, CString& diameter)
{
    const size_t first = text.find(L'-');
    const CString head = first == std::wstring::npos ? text : CString(text.substr(0, first));
    grade = static_cast<int>(std::wcstol(head.c_str(), nullptr, 10));
    diameter.clear();
    if (first == std::wstring::npos) return;
    const size_t second = text.find(L'-', first + 1);
    diameter = text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
}

// ---- the shared grid ----

CSelectedGridBase::CSelectedGridBase(int id, int kind, int keyColumn)
    : GridCtrl(id), m_kind(kind), m_keyColumn(keyColumn)
{
    SetDefaultItemFactory([] { return std::make_unique<uikit::CBorderGridItem>(); });
}

bool CSelectedGridBase::CreateCtrl(uikit::Window* parent, const uikit::Rect& rect)
{
    if (!parent) return false;
    Create(parent);
    MoveWindow(rect);
    SetClientSize(uikit::Size{rect.Width(), rect.Height()});
    return true;
}

int CSelectedGridBase::InitCtrl()
{
    EnableHeader(false, 0);
    SetWholeRowSel(true);
    SetSingleSel(false);
    SetReadOnly(true);
    DeleteAllColumns();
    InsertColumns();
    // The text column takes the rest of the control's width.
    int others = 0, text = -1;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!GetColumnVisible(c)) continue;
        if (text < 0 && GetColumnWidth(c) >= 80) text = c;
        else others += GetColumnWidth(c);
    }
    const int room = GetClientSize().cx - uikit::GetScreenMetrics().vScrollWidth - 2 - others;
    if (text >= 0 && room > GetColumnWidth(text)) SetColumnWidth(text, room);
    SetRowHeight();
    return 1;
}

void CSelectedGridBase::InsertColumns()
{
    InsertColumn(0, L"display", 100);
    InsertColumn(1, L"key", 0);
    InsertColumn(2, L"content", 0);
    SetColumnVisible(1, false);
    SetColumnVisible(2, false);
}

int CSelectedGridBase::ShowCtrl(bool show)
{
    ShowWindow(show);
    EnableWindow(show);
    return 1;
}

void CSelectedGridBase::SetRowHeight()
{
    const int h = GetTextHeight() + 2 * uikit::ScaleByDPI(2);
    SetRowMetrics(h, h + 10);
}

std::unique_ptr<GridRow> CSelectedGridBase::MakeItemRow(const SelectedItem& item)
{
    std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
    row->GetItem(0)->SetValue(item.display, false);
    row->GetItem(1)->SetValue(item.key, false);
    row->GetItem(2)->SetValue(item.content, false);
    return row;
}

void CSelectedGridBase::AddItem(const SelectedItem& item) { AddRow(MakeItemRow(item), false); }

CString CSelectedGridBase::KeyOf(const GridRow& row) const
{
    const uikit::GridItem* cell = row.GetItem(m_keyColumn);
    return cell ? cell->GetValue().GetText() : CString();
}

SelectedItem CSelectedGridBase::ReadRow(const GridRow& row) const
{
    SelectedItem item;
    item.display = row.GetItem(0)->GetValue().GetText();
    item.key = row.GetItem(1)->GetValue().GetText();
    item.content = row.GetItem(2)->GetValue().GetText();
    return item;
}

void CSelectedGridBase::GetAllItems(std::vector<SelectedItem>& items)
{
    for (int i = 0; i < GetRowCount(); ++i) items.push_back(ReadRow(*GetRow(i)));
}

void CSelectedGridBase::GetSelItems(std::vector<SelectedItem>& items)
{
    for (GridRow* row : GetSelectedRows()) items.push_back(ReadRow(*row));
}

void CSelectedGridBase::RemoveRowsWithKeys(const std::set<CString>& keys)
{
    for (int i = GetRowCount() - 1; i >= 0; --i)
        if (keys.count(KeyOf(*GetRow(i)))) RemoveRow(i, true);
}

void CSelectedGridBase::RemoveItems(const std::vector<SelectedItem>& items)
{
    std::set<CString> keys;
    for (const SelectedItem& item : items) keys.insert(item.key);
    RemoveRowsWithKeys(keys);
}

int CSelectedGridBase::RemoveKeys(const std::vector<CString>& keys)
{
    RemoveRowsWithKeys(std::set<CString>(keys.begin(), keys.end()));
    return 1;
}

// ---- the glyph list ----

void CMySelectedList_SteelPic::InsertColumns()
{
    InsertColumn(0, L"级别", 18);
    InsertColumn(1, L"直径", 80);
    InsertColumn(2, L"key", 0);
    InsertColumn(3, L"content", 0);
    SetColumnVisible(2, false);
    SetColumnVisible(3, false);
}

std::unique_ptr<GridRow> CMySelectedList_SteelPic::MakeItemRow(const SelectedItem& item)
{
    int grade = 0;
    CString diameter;
    SplitGradeText(item.display, grade, diameter);
    std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
    row->ReplaceItem(0, std::make_unique<uikit::GridIconItem>(GlyphStrip(), GlyphIndex(grade)));
    row->GetItem(1)->SetValue(diameter, false);
    row->GetItem(2)->SetValue(item.key, false);
    row->GetItem(3)->SetValue(item.content, false);
    return row;
}

SelectedItem CMySelectedList_SteelPic::ReadRow(const GridRow& row) const
{
    SelectedItem item;
    item.key = row.GetItem(2)->GetValue().GetText();
    item.content = row.GetItem(3)->GetValue().GetText();
    return item;
}

// ---- the grouped list ----

GridRow* CMySelectedTree::GroupRow(const std::vector<CString>& path)
{
    CString key;
    for (const CString& name : path) key += name + L"$";
    const auto found = m_groups.find(key);
    if (found != m_groups.end()) return found->second;
    GridRow* parent = nullptr;
    if (path.size() > 1) parent = GroupRow(std::vector<CString>(path.begin(), path.end() - 1));
    std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
    row->GetItem(0)->SetValue(path.back(), false);
    row->AllowSubItems();
    GridRow* raw = row.get();
    AddSubRow(parent, std::move(row), false);
    m_groups[key] = raw;
    return raw;
}

void CMySelectedTree::AddItem(const SelectedItem& item)
{
    // An item without a path stands at the top level.
    GridRow* group = item.path.empty() ? nullptr : GroupRow(item.path);
    AddSubRow(group, MakeItemRow(item), false);
}

void CMySelectedTree::GetAllItems(std::vector<SelectedItem>& items)
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (!GetRow(i)->IsGroup()) items.push_back(ReadRow(*GetRow(i)));
}

void CMySelectedTree::GetSelItems(std::vector<SelectedItem>& items)
{
    for (GridRow* row : GetSelectedRows())
        if (!row->IsGroup()) items.push_back(ReadRow(*row));
}

CString CMySelectedTree::GroupKeyOf(const GridRow& row)
{
    CString key;
    for (const GridRow* r = &row; r; r = r->GetParent()) key = r->GetItem(0)->GetValue().GetText() + L"$" + key;
    return key;
}

void CMySelectedTree::RemoveRowsWithKeys(const std::set<CString>& keys)
{
    for (int i = GetRowCount() - 1; i >= 0; --i) {
        GridRow* row = GetRow(i);
        if (row->IsGroup()) {
            if (row->HasSubItems()) continue;
            m_groups.erase(GroupKeyOf(*row));
            RemoveRow(i, true);
        } else if (keys.count(KeyOf(*row))) {
            RemoveRow(i, true);
        }
    }
}

void CMySelectedTree::RemoveAllItems()
{
    m_groups.clear();
    RemoveAll();
}

void CMySelectedTree::DeselectGroups()
{
    if (m_pruning) return;
    m_pruning = true;
    for (int i = 0; i < GetRowCount(); ++i)
        if (GetRow(i)->IsGroup() && IsRowSelected(i)) SelectRow(i, false);
    m_pruning = false;
}

void CMySelectedTree::OnSelChanged(GridRow* row, GridRow* old)
{
    GridCtrl::OnSelChanged(row, old);
    DeselectGroups();
}

void CMySelectedTree::OnLButtonDown(unsigned keys, uikit::Point point)
{
    GridCtrl::OnLButtonDown(keys, point);
    DeselectGroups();
}

// ---- the proxy ----

void CSelectedCtrlProxy::Add(std::unique_ptr<ISelectedCtrl> ctrl, uikit::Window* parent, const uikit::Rect& rect)
{
    ctrl->CreateCtrl(parent, rect);
    ctrl->InitCtrl();
    ctrl->ShowCtrl(false);
    m_ctrls.push_back(std::move(ctrl));
}

ISelectedCtrl* CSelectedCtrlProxy::Ctrl(int kind) const
{
    for (const auto& ctrl : m_ctrls)
        if (ctrl->GetCtrlKind() == kind) return ctrl.get();
    return nullptr;
}

std::vector<uikit::Window*> CSelectedCtrlProxy::Windows() const
{
    std::vector<uikit::Window*> windows;
    for (const auto& ctrl : m_ctrls) windows.push_back(&ctrl->Grid());
    return windows;
}

void CSelectedCtrlProxy::SetActiveKind(int kind)
{
    if (!Ctrl(kind)) return;
    for (const auto& ctrl : m_ctrls) {
        if (ctrl->GetCtrlKind() == kind) m_active = ctrl.get();
        else ctrl->ShowCtrl(false);
    }
    m_active->ShowCtrl(true);
    m_active->RefreshLayout();
}

void CSelectedCtrlProxy::AddToActive(const SelectedItem& item)
{
    if (!m_active || HasKey(item.key)) return;
    m_active->AddItem(item);
    m_keys.insert(item.key);
}

void CSelectedCtrlProxy::RemoveFromActive(const std::vector<SelectedItem>& items)
{
    if (m_active) m_active->RemoveItems(items);
    for (const SelectedItem& item : items) m_keys.erase(item.key);
}

void CSelectedCtrlProxy::RemoveKeysFromActive(const std::vector<CString>& keys)
{
    if (m_active) m_active->RemoveKeys(keys);
    for (const CString& key : keys) m_keys.erase(key);
}

void CSelectedCtrlProxy::ClearActive()
{
    if (m_active) m_active->RemoveAllItems();
    m_keys.clear();
}

void CSelectedCtrlProxy::ClearCtrls()
{
    m_ctrls.clear();
    m_active = nullptr;
    m_keys.clear();
}

}  // namespace lens
