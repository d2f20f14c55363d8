/*
 * Collects the natures that the server holds for a unit project and lets the user delete them one
 * at a time from a grid. CollectPropertyEntries builds the list, the dialog keeps it until
 * OnInitDialog, and the grid then works on its own copy. A press on a delete cell travels as a
 * command to the grid, which confirms, deletes through the data layer and only then drops the row
 * and its entry. The data layer's objects are fetched through the shared PropertyEnv, and a null
 * one skips the step that needs it.
 */
#include "PropertyModuleDlg.h"

#include <map>

#include "uikit/Bitmaps.h"
#include "uikit/Controls.h"
#include "uikit/GridItems.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

// The delete cell: the grid's first image, centred; a press sends its command to the grid.
class CIconGridItem : public GridIconItem {
public:
    CIconGridItem(const ImageList& images, int command) : GridIconItem(images, 0), m_command(command)
    {
        AllowEdit(false);
    }
    bool OnClickValue(unsigned message, Point point) override
    {
        if (message == WM_LBUTTONDOWN) {
            // The command acts on the grid's current row, not on this cell, and can remove the
            // very row holding the cell, so nothing of the cell is used afterwards.
            if (GridCtrl* grid = GetOwnerList()) grid->OnCommand(m_command);
            return true;
        }
        return GridIconItem::OnClickValue(message, point);
    }

private:
    int m_command;
};

}  // namespace

PropertyEnv& GetPropertyEnv()
{
    // Built on the first call and shared from then on. Callers get a reference, so a replaced
    // function stays in effect for later calls until it is set back.
    static PropertyEnv env;
    return env;
}

bool CollectPropertyEntries(int unitProjId, const CString& kind, std::vector<StPropertyEntry>& entries)
{
    entries.clear();
    PropertyEnv& env = GetPropertyEnv();
    // Only the keys matter below: they tell which attributes have data. Without the extension
    // object, or when its query fails, the map stays empty and so does the result.
    std::map<CString, StSLProjAnalysisInfo> byType;
    std::vector<StSLProjAnalysisInfo> infos;
    if (IProjMngExt* ext = env.projMngExt(); ext && ext->GetSLProjAnalysisInfo({unitProjId}, infos))
        for (const auto& info : infos) byType[info.strProjAttr] = info;
    std::vector<AttrNickNameRecord*> names;
    if (IProjMng* mng = env.projMng()) mng->LoadProjAttrNickNames(names);
    for (const AttrNickNameRecord* name : names) {
        // The nickname list sets the order and the map only filters it. With data for A and B and
        // nicknames listed as B, C, A, the entries are B, A.
        if (!name || name->NickName == L"模型" || !byType.count(name->ProjAttr)) continue;
        entries.push_back({unitProjId, kind, name->ProjAttr, name->NickName});
    }
    return !entries.empty();
}

// ---- CPropertyGridCtrl ----

CPropertyGridCtrl::CPropertyGridCtrl(int id) : GridCtrl(id) { LoadBitmap(m_images, 3003, kButtonFace); }

// Replaces all rows and entries. The columns must already exist, because each row fills cells 0
// and 1; the layout is adjusted once, after the last row.
void CPropertyGridCtrl::SetEntries(int unitProjId, const std::vector<StPropertyEntry>& entries)
{
    m_unitProjId = unitProjId;
    m_entries = entries;
    RemoveAll();
    for (const auto& entry : m_entries) {
        auto row = MakeRow(2);
        auto name = std::make_unique<GridItem>(GridValue(entry.name));
        name->SetReadOnly(true);
        name->AllowEdit(false);
        row->ReplaceItem(0, std::move(name));
        row->ReplaceItem(1, std::make_unique<CIconGridItem>(m_images, IDC_DELETE));
        AddRow(std::move(row), false);
    }
    AdjustLayout();
}

bool CPropertyGridCtrl::OnCommand(int id)
{
    if (id != IDC_DELETE) return GridCtrl::OnCommand(id);
    DeleteCurrent();
    return true;
}

void CPropertyGridCtrl::DeleteCurrent()
{
    PropertyEnv& env = GetPropertyEnv();
    // Logged before the confirmation, so a deletion the user declines is recorded as a use as
    // well.
    if (IQXFunctionLogMgr* log = env.functionLog()) {
        FunctionUseRecord use;
        use.functionGroup = L"工程性质";
        use.function = L"删除性质";
        log->AddFunctionLog(use);
    }
    GridRow* row = GetCurSel();
    if (!row || !row->GetItem(0)) return;
    // A copy of the text, because the messages and the action log still need the name after the
    // row has been removed.
    const CString name = row->GetItem(0)->GetValue().GetText();
    if (MessageBox(CString::Formatted(L"是否要删除性质：%s？", name.GetString()), L"提示",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The row shows only the display name, so this lookup leads back to the code that the data
    // layer deletes by.
    auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const StPropertyEntry& e) { return e.name == name; });
    if (entry == m_entries.end()) return;
    IPropertyModule* property = env.property();
    if (!property) return;
    if (property->DeleteProjectAttr(entry->unitProjId, entry->kind, {entry->code})) {
        // Row and entry go together so that grid and list stay in step. The erase invalidates the
        // iterator, so only the copied name is used from here on.
        RemoveRow(row->GetRowId(), true);
        m_entries.erase(entry);
        MessageBox(CString::Formatted(L"删除工程性质:%s  成功！", name.GetString()), L"提示", MB_OK);
        IProjMng* mng = env.projMng();
        IActionLog* actions = env.actionLog();
        // The action log needs the unit project's record. If the record or either object is
        // absent, the entry is left out and the deletion still stands.
        if (mng && actions)
            if (const ProjectRecord* unit = mng->FindProcessedUnitProj(m_unitProjId))
                actions->AddOperLogByNodeDetail(L"工程性质管理—性质删除", ToProjInfo(*unit), name);
        return;
    }
    // The failure text may name the nature by its code; each occurrence is replaced with the name
    // the user sees in the grid.
    CString message = property->GetAttrTitle();
    message.Replace(std::wstring_view(entry->code), std::wstring_view(entry->name));
    MessageBox(message, L"提示", MB_OK);
}

// ---- CPropertyModuleDlg ----

CPropertyModuleDlg::CPropertyModuleDlg(int unitProjId, std::vector<StPropertyEntry> entries)
    : Dialog(IDD, L"工程性质"), m_unitProjId(unitProjId), m_entries(std::move(entries))
{
    // The template's geometry (dialog units), each a floor: 159 x 188; the grid 145 x 174, 7 in; the OK
    // button 50 x 14 at 102, 167, never shown.
    constexpr Size kWindowSize = DialogUnitsToPixels(159, 188);
    constexpr Size kGridSize = DialogUnitsToPixels(145, 174);
    constexpr int kEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
    constexpr Rect kHiddenOkPlace = DialogUnitsToPixels(102, 167, 50, 14);
    auto grid = std::make_unique<CPropertyGridCtrl>(1);
    // m_controls owns the grid and m_grid only points to it, so the pointer is taken before
    // ownership moves.
    m_grid = grid.get();
    m_grid->Create(this);
    m_grid->SetClientSize(kGridSize);
    m_controls.push_back(std::move(grid));
    auto ok = std::make_unique<Button>(IDOK, L"OK");
    ok->Create(this);
    ok->MoveWindow(kHiddenOkPlace);
    ok->ShowWindow(false);
    m_controls.push_back(std::move(ok));
    SetLayout(Line::Down().Add(*m_grid, {1, true, kGridSize}).Margin(kEdge));
    SetInitialSize(kWindowSize);
    SetResizable(false);
    // A delete command that arrives at the dialog is passed on, so it takes the same path as a
    // press on the icon.
    SetCommandHandler(CPropertyGridCtrl::IDC_DELETE, [this](int id) { m_grid->OnCommand(id); });
}

bool CPropertyModuleDlg::OnInitDialog()
{
    m_grid->EnableHeader(true, 0x205);
    m_grid->SetWholeRowSel(true);
    // Clearing first keeps a repeated initialisation from adding the two columns again.
    m_grid->DeleteAllColumns();
    m_grid->InsertColumn(0, L"性质", 130);
    m_grid->InsertColumn(1, L"删除", 50);
    for (int column : {0, 1}) {
        m_grid->SetHeaderAlign(column, HDF_CENTER);
        m_grid->SetColumnAlign(column, HDF_CENTER);
    }
    // Comes last, since the rows need both columns in place.
    m_grid->SetEntries(m_unitProjId, m_entries);
    return true;
}
