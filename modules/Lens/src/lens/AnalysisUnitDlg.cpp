#include "AnalysisUnitDlg.h"

#include <algorithm>

#include "KeyTexts.h"
#include "uikit/Bitmaps.h"
#include "uikit/MainWindow.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace lens {

using uikit::GridRow;

namespace {

const wchar_t* const kFetching = L"正在获取数据...";
const wchar_t* const kNoSelection = L"您没有选择分析对象，请先选择分析对象后再点击确定按钮。";

bool InModes(int mode, std::initializer_list<int> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

const ModeInfo* FindMode(int mode)
{
    static const ModeInfo kModes[16] = {
        {3, 2, true, L"QDDELabel"},      {4, 2, true, L"QDDELabel"},       {5, 0, false, L"StdResLabel"},
        {15, 0, true, L"QDDELabel"},     {16, 0, true, L"QDDELabel"},      {17, 0, false, L"TJConsumption"},
        {18, 0, false, L"TJConsumption"}, {8, 1, false, L"gj_grade_diameter"}, {9, 0, false, L"gj_laptype"},
        {6, 0, true, L"QDDELabel"},      {7, 0, true, L"QDDELabel"},       {10, 0, true, L"QDDELabel"},
        {11, 0, true, L"QDDELabel"},     {12, 0, false, L"azconsumfilter"}, {13, 0, false, L"azattachfilter"},
        {14, 0, false, L"azshighfilter"},
    };
    return mode >= 1 && mode <= 16 ? &kModes[mode - 1] : nullptr;
}

CAnalysisUnitDlg::CAnalysisUnitDlg(LensSources sources)
    : Dialog(IDD, L"分析对象"), m_sources(std::move(sources)), m_libraryBox(IDC_LIBRARY), m_gridHolder(IDC_GRID_HOLDER),
      m_listHolder(IDC_LIST_HOLDER), m_grid(IDC_GRID), m_showSections(IDC_SHOW_SECTIONS, L"显示分部"),
      m_searchBox(IDC_SEARCH_BOX, IDC_CLEAR_BUTTON, WM_SEARCH_CLEARED), m_ok(uikit::IDOK, L"确定"), m_cancel(uikit::IDCANCEL, L"取消"),
      m_search(IDC_SEARCH, L"搜索"), m_add(IDC_ADD, L">"), m_remove(IDC_REMOVE, L"<"), m_addAll(IDC_ADD_ALL, L">>"),
      m_removeAll(IDC_REMOVE_ALL, L"<<"), m_leftFrame(0, L"选择列表"), m_rightFrame(0, L"已选列表")
{
    SetInitialSize(uikit::DialogUnitsToPixels(471, 359));
    SetResizable(false);
    // Places in dialog units: left, top, width, height. The two group boxes come first, so they stand
    // behind what they frame; the arrows fill the gap between them.
    const struct {
        uikit::Window* control;
        int x, y, cx, cy;
    } places[] = {
        {&m_leftFrame, 7, 15, 335, 323},   {&m_rightFrame, 368, 15, 96, 322}, {&m_libraryBox, 13, 25, 120, 14},
        {&m_showSections, 140, 27, 48, 10}, {&m_search, 298, 25, 29, 13},    {&m_gridHolder, 13, 46, 326, 287},
        {&m_add, 343, 116, 24, 14},        {&m_remove, 343, 142, 24, 14},    {&m_addAll, 343, 168, 24, 14},
        {&m_removeAll, 343, 194, 24, 14},  {&m_listHolder, 372, 28, 88, 305}, {&m_ok, 345, 338, 50, 14},
        {&m_cancel, 414, 338, 50, 14},
    };
    for (const auto& place : places) {
        place.control->Create(this);
        place.control->MoveWindow(uikit::DialogUnitsToPixels(place.x, place.y, place.cx, place.cy));
    }
    // The placeholders only give their rectangles.
    m_gridHolder.ShowWindow(false);
    m_listHolder.ShowWindow(false);

    m_history = m_sources.userDataDir.empty() ? std::make_unique<CSelectionHistory>()
                                              : std::make_unique<CSelectionHistory>(m_sources.userDataDir, m_sources.templateDir);
    m_cache = std::make_unique<CAnalysisItemCache>(m_sources);

    // Enter never presses OK; in the search box it searches first.
    SetKeyFilter([this](unsigned vk) {
        if (vk != uikit::VK_RETURN) return false;
        if (uikit::Window::GetFocus() == &m_searchBox) OnSearch();
        return true;
    });
    SetCommandHandler(IDC_ADD, [this](int) { OnAdd(); });
    SetCommandHandler(IDC_REMOVE, [this](int) { OnRemove(); });
    SetCommandHandler(IDC_ADD_ALL, [this](int) { OnAddAll(); });
    SetCommandHandler(IDC_REMOVE_ALL, [this](int) { OnRemoveAll(); });
    SetCommandHandler(IDC_SHOW_SECTIONS, [this](int) { OnShowSections(); });
    SetCommandHandler(IDC_SEARCH, [this](int) { OnSearch(); });
    SetCommandHandler(IDC_LIBRARY, [this](int) { BeginItems(false); });
    m_libraryBox.SetDropDownHandler([this] { LogUse(); });
    SetMessageHandler(WM_LIBRARIES_LOADED, [this](uintptr_t, intptr_t) { return OnLibrariesLoaded(); });
    SetMessageHandler(WM_ITEMS_LOADED, [this](uintptr_t, intptr_t) { return OnItemsLoaded(); });
    SetMessageHandler(WM_SEARCH_CLEARED, [this](uintptr_t, intptr_t) { return OnSearchCleared(); });
    SetMessageHandler(uikit::WM_GRID_ITEM_DBLCLICK, [this](uintptr_t, intptr_t) { return OnDoubleClick(); });
}

CAnalysisUnitDlg::~CAnalysisUnitDlg()
{
    JoinWorker();
    uikit::CloseProgressBar();
}

uikit::Button& CAnalysisUnitDlg::Button(int id)
{
    for (uikit::Button* b : {&m_ok, &m_cancel, &m_search, &m_add, &m_remove, &m_addAll, &m_removeAll})
        if (b->GetDlgCtrlID() == id) return *b;
    return m_ok;
}

bool CAnalysisUnitDlg::OnInitDialog()
{
    m_history->Load();
    const uikit::Rect gridRect = m_gridHolder.GetWindowRect();
    if (!m_grid.GetParent()) m_grid.Create(this);
    m_grid.MoveWindow(gridRect);
    m_grid.SetClientSize(uikit::Size{gridRect.Width(), gridRect.Height()});
    const uikit::Rect listRect = m_listHolder.GetWindowRect();
    m_proxy.ClearCtrls();
    m_proxy.AddListCtrl(this, listRect);
    m_proxy.AddTreeCtrl(this, listRect);
    m_proxy.AddGlyphListCtrl(this, listRect);
    m_showSections.EnableWindow(true);
    m_showSections.SetCheck(1);
    m_showSectionsFlag = 1;
    if (!m_searchBox.GetParent()) {
        const uikit::Rect boxRect = uikit::DialogUnitsToPixels(199, 25, 86, 13);
        m_searchBox.Create(this);
        m_searchBox.MoveWindow(boxRect);
        m_searchBox.SetFont(L"微软雅黑", 11, 400, false, 134);
        const uikit::Colour mask = uikit::Rgb(255, 0, 255);
        m_searchBox.CreateClearButton(boxRect, uikit::LoadBitmapPicture(5005, mask), uikit::LoadBitmapPicture(5006, mask));
    }
    SetTimer(1, 50, [this] { OnTimerStart(); });
    return true;
}

void CAnalysisUnitDlg::OnTimerStart()
{
    // The first fetch waits for the dialog to be on screen; the timer fires once.
    if (!HasTimer(1)) return;
    KillTimer(1);
    BeginLibraries();
}

void CAnalysisUnitDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

void CAnalysisUnitDlg::StartWorker(std::function<void()> work, unsigned doneMessage)
{
    JoinWorker();
    m_busy = true;
    EnableWindow(false);
    uikit::ShowProgressBar(kFetching, uikit::GetMainWindow());
    m_worker = std::thread([this, work = std::move(work), doneMessage] {
        work();
        PostMessage(doneMessage);
    });
}

void CAnalysisUnitDlg::BeginLibraries()
{
    m_showSections.EnableWindow(!InModes(m_mode, {3, 6, 7, 8, 9, 14, 15, 16}));
    m_proxy.SetActiveKind(m_mode == 1 || m_mode == 2 ? 2 : 0);
    StartWorker(
        [this] {
            m_libraryList.clear();
            CAnalysisItemCache& cache = *m_cache;
            switch (m_mode) {
            case 1: cache.GetZJLibNames(true, m_libraryList); break;
            case 2: cache.GetZJLibNames(false, m_libraryList); break;
            case 3: cache.GetCostKinds(m_libraryList); break;
            case 4: cache.GetTJLibNames(0, m_libraryList); break;
            case 5: cache.GetTJLibNames(1, m_libraryList); break;
            case 6: m_libraryList = {L"土建（清单）"}; break;
            case 7: m_libraryList = {L"土建（定额）"}; break;
            case 8: m_libraryList = {L"钢筋（汇总）"}; break;
            case 9: m_libraryList = {L"钢筋（接头）"}; break;
            case 10: cache.GetGJQDLibNames(m_libraryList); break;
            case 11: cache.GetGJDELibNames(m_libraryList); break;
            case 12: cache.GetAZQDLibNames(m_libraryList); break;
            case 13: cache.GetAZDELibNames(m_libraryList); break;
            case 14: m_libraryList = {L"安装（全部）"}; break;
            case 15: m_libraryList = {L"安装（配件）"}; break;
            case 16: m_libraryList = {L"安装（超高）"}; break;
            default: break;
            }
        },
        WM_LIBRARIES_LOADED);
}

intptr_t CAnalysisUnitDlg::OnLibrariesLoaded()
{
    JoinWorker();
    m_libraryBox.ResetContent();
    const auto other = std::find(m_libraryList.begin(), m_libraryList.end(), CString(L"其他"));
    if (other != m_libraryList.end()) std::rotate(other, other + 1, m_libraryList.end());
    for (const CString& name : m_libraryList) m_libraryBox.AddString(name);
    if (m_libraryList.empty()) {
        m_libraryBox.SetCurSel(-1);
        m_restore = false;
    } else if (m_restore) {
        if (m_libraryBox.SelectString(-1, m_history->GetLibName()) < 0) {
            m_libraryBox.SetCurSel(0);
            m_restore = false;
        } else {
            CString info;
            for (int i = 0; i < m_libraryBox.GetCount(); ++i) info += m_libraryBox.GetLBText(i) + L"$";
            if (info != m_history->GetLibListInfo()) m_restore = false;
        }
    } else {
        const CString remembered = m_cache->GetRememberedLibrary(m_mode);
        if (remembered.empty() || m_libraryBox.SelectString(-1, remembered) < 0) m_libraryBox.SetCurSel(0);
    }
    BeginItems(true);
    return 1;
}

void CAnalysisUnitDlg::BeginItems(bool forced)
{
    const int selection = m_libraryBox.GetCurSel();
    const CString text = selection < 0 ? CString() : m_libraryBox.GetLBText(selection);
    if (!forced && !text.empty() && text == m_library) return;
    m_library = text;
    if (m_mode == 8) m_proxy.SetActiveKind(m_library == L"钢筋（汇总）" ? 1 : 0);
    if (m_mode == 9) m_proxy.SetActiveKind(0);
    if (ISelectedCtrl* active = Active()) {
        if (forced || active->GetCtrlKind() != 2) {
            active->RemoveAllItems();
            m_proxy.Keys().clear();
        }
        active->RefreshLayout();
    }
    StartWorker(
        [this] {
            if (const ModeInfo* info = FindMode(m_mode)) m_dataKind = info->dataKind;
            LoadItemsFor(m_mode);
        },
        WM_ITEMS_LOADED);
}

void CAnalysisUnitDlg::LoadItemsFor(int mode)
{
    CAnalysisItemCache& cache = *m_cache;
    ILensData* data = cache.Data();
    switch (mode) {
    case 1: cache.GetZJQDItems(m_library, m_grid.zjQD); break;
    case 2: cache.GetZJDEItems(m_library, m_grid.zjDE); break;
    case 3:
        m_grid.consumItems.clear();
        cache.GetZJConsumItems(m_library, m_grid.consumItems);
        break;
    case 4: cache.GetTJQDItems(m_library, m_grid.tjItems); break;
    case 5: cache.GetTJDEItems(m_library, m_grid.tjItems); break;
    case 6:
    case 7:
        m_grid.physItems.clear();
        cache.GetTJPhysicalItems(mode == 6, m_grid.physItems);
        break;
    case 8: cache.GetGJCollItems(m_grid.specItems); break;
    case 9: cache.GetGJTieItems(m_grid.tieItems); break;
    case 10: cache.GetGJQDItems(m_library, m_grid.gjItems); break;
    case 11: cache.GetGJDEItems(m_library, m_grid.gjItems); break;
    case 12: cache.GetAZQDItems(m_library, m_grid.azItems); break;
    case 13: cache.GetAZDEItems(m_library, m_grid.azItems); break;
    case 14:
    case 16: {
        std::vector<ConsumItemRecord*>& held = mode == 14 ? cache.AZConsumItems() : cache.AZShighItems();
        if (held.empty() && data) data->GetConsumItemList(cache.InstallIds(), held, mode == 14 ? 1 : 0, cache.ProjectKeys());
        m_grid.azConsumItems = held;
        break;
    }
    case 15: {
        std::vector<AttachItemRecord*>& held = cache.AZAttachItems();
        if (held.empty() && data) data->GetAttachItemList(cache.InstallIds(), held, cache.ProjectKeys());
        m_grid.attachItems = held;
        break;
    }
    default: break;
    }
    if (InModes(mode, {4, 5, 10, 11, 12, 13})) m_loaded = m_grid.ItemList(m_dataKind);
}

intptr_t CAnalysisUnitDlg::OnItemsLoaded()
{
    JoinWorker();
    EnableWindow(true);
    uikit::CloseProgressBar();
    m_busy = false;
    if (!FindMode(m_mode)) {
        uikit::MessageBox(L"分析类型错误！", L"提示", uikit::MB_OK);
        return 0;
    }
    int sections = m_showSectionsFlag;
    int numbering = 0;
    if (m_mode == 3) {
        sections = 0;
        numbering = 1;
    } else if (InModes(m_mode, {6, 7, 8, 9, 14, 15, 16})) {
        sections = 0;
    }
    m_grid.LoadKind(m_dataKind, sections, m_searchText, numbering);
    RebuildKeyRows();
    if (m_restore) {
        if (Active()) Active()->RemoveAllItems();
        m_proxy.Keys().clear();
        ApplyPairs(m_history->GetSelectItems(), true);
        m_restore = false;
    } else if (!m_library.empty()) {
        if (Active()) Active()->RemoveAllItems();
        m_proxy.Keys().clear();
        ApplyPairs(m_cache->GetRememberedSelection(m_dataKind, m_library), false);
    }
    return 1;
}

void CAnalysisUnitDlg::ApplyPairs(const std::vector<std::pair<CString, CString>>& pairs, bool fromHistory)
{
    for (const auto& [key, content] : pairs) {
        const auto rows = m_keyRows.find(key);
        if (rows != m_keyRows.end() && !rows->second.empty()) {
            for (GridRow* row : rows->second) AddRow(row);
            continue;
        }
        // A cost item of another library than the one shown comes back as it was stored.
        if (!fromHistory || (m_dataKind != 3 && m_dataKind != 4)) continue;
        std::pair<CString, CString> parts;
        ParsePairKey(content, parts);
        if (parts.first == m_library || m_proxy.Keys().count(key)) continue;
        if (Active()) Active()->AddItem(SelectedItem{key, parts.second, content, {parts.first}});
        m_proxy.Keys().insert(key);
    }
    m_grid.SetCurSel(-1, -1);
    m_grid.AdjustLayout();
    if (Active()) Active()->RefreshLayout();
}

SelectedItem CAnalysisUnitDlg::ItemOfRow(const GridRow& row) const
{
    SelectedItem item;
    const uikit::GridItem* column = row.GetItem(1);
    item.display = column ? column->GetLabel() : CString();
    const uintptr_t data = row.GetData();
    switch (m_dataKind) {
    case 3:
    case 4: item.key = item.content = m_library + L"&" + item.display; break;
    case 5: item.key = item.content = item.display; break;
    case 8:
        if (data) item.key = GradeDiameterKey(*reinterpret_cast<const XKBSpecItem*>(data));
        item.content = item.key;
        break;
    case 9:
        if (data) item.key = reinterpret_cast<const XKBTieItem*>(data)->name;
        item.content = item.key;
        break;
    case 12:
    case 14:
        if (data) item.key = reinterpret_cast<const ConsumItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case 13:
        if (data) item.key = reinterpret_cast<const AttachItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case 17:
    case 18:
        if (data) {
            const auto* r = reinterpret_cast<const StTJGCLItem*>(data);
            item.key = r->index;
            item.content = ThreeTextKey(FourTexts{r->index, r->name, r->unit, r->spec});
        }
        break;
    default:
        if (data) item.key = reinterpret_cast<const ItemRecordT*>(data)->dimensionKey;
        item.content = item.display;
        break;
    }
    if (item.key.empty()) item.key = item.display;
    item.path = {m_library};
    return item;
}

CString CAnalysisUnitDlg::DisplayOfContent(const CString& content) const
{
    switch (m_dataKind) {
    case 3:
    case 4: {
        std::pair<CString, CString> parts;
        return ParsePairKey(content, parts) ? parts.second : CString();
    }
    case 8: {
        XKBSpecItem item;
        return ParseGradeDiameterKey(content, item) ? GradeCaption(item.grade, item.diameter) : CString();
    }
    case 17:
    case 18: {
        FourTexts texts;
        return ParseThreeTextKey(content, texts) ? texts.second : CString();
    }
    default: return content;
    }
}

void CAnalysisUnitDlg::RebuildKeyRows()
{
    m_keyRows.clear();
    for (int i = 0; i < m_grid.GetRowCount(); ++i) {
        GridRow* row = m_grid.GetRow(i);
        if (!CLensGrid::IsSectionRow(row)) m_keyRows[ItemOfRow(*row).key].push_back(row);
    }
}

void CAnalysisUnitDlg::AddRow(GridRow* row)
{
    if (!row || CLensGrid::IsSectionRow(row) || CLensGrid::IsRowMarked(row)) return;
    const SelectedItem item = ItemOfRow(*row);
    if (!m_proxy.Keys().count(item.key) && Active()) {
        Active()->AddItem(item);
        m_proxy.Keys().insert(item.key);
    }
    CLensGrid::MarkRow(row, true);
}

void CAnalysisUnitDlg::AfterAdd()
{
    m_grid.SetCurSel(-1, -1);
    m_grid.AdjustLayout();
    if (Active()) Active()->RefreshLayout();
}

void CAnalysisUnitDlg::AddHighlighted()
{
    for (GridRow* row : m_grid.GetSelectedRows()) AddRow(row);
    AfterAdd();
}

void CAnalysisUnitDlg::AddSubRows(GridRow* section)
{
    if (CLensGrid::IsRowMarked(section)) return;
    for (GridRow* row : section->GetSubItems(true)) AddRow(row);
    AfterAdd();
}

void CAnalysisUnitDlg::OnAdd()
{
    GridRow* current = m_grid.GetCurSel();
    if (!current) return;
    if (CLensGrid::IsSectionRow(current)) AddSubRows(current);
    else AddHighlighted();
    if (Active()) Active()->RefreshLayout();
}

void CAnalysisUnitDlg::OnAddAll()
{
    if (m_grid.GetRowCount() == 0 || m_grid.AreAllRowsMarked()) return;
    for (int i = 0; i < m_grid.GetRowCount(); ++i) AddRow(m_grid.GetRow(i));
    AfterAdd();
}

void CAnalysisUnitDlg::OnRemove()
{
    if (!Active()) return;
    std::vector<SelectedItem> chosen;
    Active()->GetSelItems(chosen);
    for (const SelectedItem& item : chosen) {
        const auto rows = m_keyRows.find(item.key);
        if (rows != m_keyRows.end())
            for (GridRow* row : rows->second) CLensGrid::MarkRow(row, false);
    }
    Active()->RemoveItems(chosen);
    for (const SelectedItem& item : chosen) m_proxy.Keys().erase(item.key);
    Active()->RefreshLayout();
    m_grid.AdjustLayout();
}

void CAnalysisUnitDlg::OnRemoveAll()
{
    if (Active()) Active()->RemoveAllItems();
    m_proxy.Keys().clear();
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        if (CLensGrid::IsRowMarked(m_grid.GetRow(i)) && !CLensGrid::IsSectionRow(m_grid.GetRow(i))) CLensGrid::MarkRow(m_grid.GetRow(i), false);
    m_grid.AdjustLayout();
    if (Active()) Active()->RefreshLayout();
}

intptr_t CAnalysisUnitDlg::OnDoubleClick()
{
    GridRow* row = m_grid.GetCurSel();
    if (!row) return 0;
    const bool marked = CLensGrid::IsRowMarked(row);
    if (CLensGrid::IsSectionRow(row)) {
        if (!marked) {
            AddSubRows(row);
            return 1;
        }
        std::vector<CString> keys;
        for (GridRow* below : row->GetSubItems(true)) {
            if (CLensGrid::IsSectionRow(below)) continue;
            keys.push_back(ItemOfRow(*below).key);
            CLensGrid::MarkRow(below, false);
        }
        m_proxy.RemoveKeysFromActive(keys);
        if (Active()) Active()->RefreshLayout();
        m_grid.SetCurSel(-1, -1);
        m_grid.AdjustLayout();
    } else if (marked) {
        m_proxy.RemoveKeysFromActive({ItemOfRow(*row).key});
        CLensGrid::MarkRow(row, false);
        m_grid.AdjustLayout();
        if (Active()) Active()->RefreshLayout();
    } else {
        AddHighlighted();
    }
    return 1;
}

void CAnalysisUnitDlg::LogUse()
{
    if (m_sources.logUse) m_sources.logUse();
}

void CAnalysisUnitDlg::OnShowSections()
{
    LogUse();
    m_showSectionsFlag = m_showSections.GetCheck() ? 1 : 0;
    Refill(0);
}

void CAnalysisUnitDlg::OnSearch()
{
    LogUse();
    m_searchText = m_searchBox.GetWindowText();
    if (m_searchText.empty()) return;
    m_searchBox.SetSearchShown(true);
    Refill(1);
}

intptr_t CAnalysisUnitDlg::OnSearchCleared()
{
    m_searchText.clear();
    Refill(1);
    return 1;
}

void CAnalysisUnitDlg::Refill(int numbering)
{
    m_grid.FillRows(m_searchText, m_showSectionsFlag, numbering);
    RebuildKeyRows();
    if (Active()) {
        std::vector<SelectedItem> items;
        Active()->GetAllItems(items);
        for (const SelectedItem& item : items) {
            const auto rows = m_keyRows.find(item.key);
            if (rows != m_keyRows.end())
                for (GridRow* row : rows->second) CLensGrid::MarkRow(row, true);
        }
    }
    m_grid.AdjustLayout();
    if (Active()) Active()->RefreshLayout();
}

void CAnalysisUnitDlg::OnOK()
{
    if (!Active() || Active()->GetItemCount() == 0) {
        uikit::MessageBox(kNoSelection, L"提示", uikit::MB_OK);
        return;
    }
    if (ILensData* data = m_cache->Data()) data->SetTreeFilter(m_dataKind);

    std::vector<SelectedItem> items;
    Active()->GetAllItems(items);
    m_conditions.clear();
    if (const ModeInfo* info = FindMode(m_mode); info && m_dataKind >= 3 && m_dataKind <= 18) {
        std::vector<CString> values;
        for (const SelectedItem& item : items)
            if (!item.content.empty() && std::find(values.begin(), values.end(), item.content) == values.end()) values.push_back(item.content);
        if (m_dataKind == 17 || m_dataKind == 18) {
            for (CString& value : values) std::replace(value.begin(), value.end(), L'$', L'&');
        } else if (InModes(m_dataKind, {6, 7, 10, 11, 15, 16})) {
            // A code stands for every item of the library that carries it.
            std::vector<CString> keys;
            for (const CString& value : values)
                for (const ItemRecordT* record : m_loaded)
                    if (record->standardCode == value) keys.push_back(record->dimensionKey);
            values = std::move(keys);
        }
        m_conditions.push_back(StDimFilter{info->conditionKey, L"==", std::move(values)});
    }

    CString text;
    for (const SelectedItem& item : items) text += DisplayOfContent(item.content) + L",";
    while (!text.empty() && text.back() == L',') text.pop_back();
    text.erase(std::remove(text.begin(), text.end(), L'\''), text.end());
    m_selectionText = text;

    CString listInfo;
    for (int i = 0; i < m_libraryBox.GetCount(); ++i) listInfo += m_libraryBox.GetLBText(i) + L"$";
    std::vector<std::pair<CString, CString>> pairs;
    for (const SelectedItem& item : items) pairs.emplace_back(item.key, item.content);
    m_history->SetLibName(m_library);
    m_history->SetLibListInfo(listInfo);
    m_history->SetSelectItems(std::move(pairs));
    m_history->Save();
    Dialog::OnOK();
}

void CAnalysisUnitDlg::CollectItemRecords(std::map<CString, QDDEItemRecord>& map)
{
    map.clear();
    std::vector<ItemRecordT*> records;
    switch (m_dataKind) {
    case 15: m_cache->GetTJQDItems(m_library, records); break;
    case 16: m_cache->GetTJDEItems(m_library, records); break;
    case 6: m_cache->GetGJQDItems(m_library, records); break;
    case 7: m_cache->GetGJDEItems(m_library, records); break;
    case 10: m_cache->GetAZQDItems(m_library, records); break;
    case 11: m_cache->GetAZDEItems(m_library, records); break;
    default: return;
    }
    for (const ItemRecordT* record : records) map.emplace(record->dimensionKey, *record);
}

}  // namespace lens
