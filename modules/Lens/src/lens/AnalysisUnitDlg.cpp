/*
 * Runs the dialog in which the user picks analysis objects from a grid into a chosen list, leaving
 * decisions about libraries, items and results to m_choice. Opening it starts two fetches in a
 * row, first the libraries and then the items of one library, each on a worker thread that ends by
 * posting a message back to the dialog. The dialog stays disabled from the first fetch until the
 * items arrive, so the worker and the user's actions don't touch m_choice and the grid together. A
 * mark on a grid row shows that its item is in the chosen list, and m_keyRows links item keys to
 * the rows that carry them. Every load or refill of the grid has to rebuild that map before marks
 * are set through it.
 */
#include "AnalysisUnitDlg.h"

#include "uikit/Bitmaps.h"
#include "uikit/DialogUnits.h"
#include "uikit/MainWindow.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace lens {

using uikit::GridRow;

namespace {

const wchar_t* const kFetching = L"正在获取数据...";

// The dialog's geometry in dialog units, each a floor its contents may grow past: the dialog, the
// items' grid and the chosen list, the search box, the arrow buttons and the two command buttons.
constexpr uikit::Size kDialogUnits{471, 359};
// The grid and list sizes equal those of their placeholders in the constructor (326 by 287, 88 by
// 305); change both places together.
constexpr uikit::Size kGridUnits{326, 287};
constexpr uikit::Size kListUnits{88, 305};
constexpr uikit::Size kSearchBoxUnits{86, 13};
constexpr uikit::Size kArrowUnits{24, 14};
constexpr uikit::Size kCommandUnits{50, 14};

uikit::Size Pixels(uikit::Size units) { return uikit::DialogUnitsToPixels(units.cx, units.cy); }
const wchar_t* const kNoSelection = L"您没有选择分析对象，请先选择分析对象后再点击确定按钮。";

}  // namespace

// Creates the fixed controls and connects the handlers. The grid, the search box and the three
// chosen lists are created later, in OnInitDialog, which reads the placeholders' rectangles.
CAnalysisUnitDlg::CAnalysisUnitDlg(LensSources sources)
    : Dialog(IDD, L"分析对象"), m_choice(std::move(sources)), m_libraryBox(IDC_LIBRARY), m_gridHolder(IDC_GRID_HOLDER),
      m_listHolder(IDC_LIST_HOLDER), m_grid(IDC_GRID), m_showSections(IDC_SHOW_SECTIONS, L"显示分部"),
      m_searchBox(IDC_SEARCH_BOX, IDC_CLEAR_BUTTON, WM_SEARCH_CLEARED), m_ok(uikit::IDOK, L"确定"),
      m_cancel(uikit::IDCANCEL, L"取消"), m_search(IDC_SEARCH, L"搜索"), m_add(IDC_ADD, L">"),
      m_remove(IDC_REMOVE, L"<"), m_addAll(IDC_ADD_ALL, L">>"), m_removeAll(IDC_REMOVE_ALL, L"<<"),
      m_leftFrame(0, L"选择列表"), m_rightFrame(0, L"已选列表")
{
    // The size follows from the rectangles below: the right frame ends at 368 + 96 = 464 and the
    // command buttons at 338 + 14 = 352, which leaves a margin of 7 units on both sides of 471 by
    // 359.
    SetInitialSize(Pixels(kDialogUnits));
    SetResizable(false);
    // The two group boxes come first, so they stand behind what they frame; the arrows fill the gap
    // between them.
    uikit::CreateAtDialogUnits(*this, {
                                          {&m_leftFrame, 7, 15, 335, 323},
                                          {&m_rightFrame, 368, 15, 96, 322},
                                          {&m_libraryBox, 13, 25, 120, 14},
                                          {&m_showSections, 140, 26, 56, 12},
                                          {&m_search, 298, 25, 29, 13},
                                          {&m_gridHolder, 13, 46, 326, 287},
                                          {&m_add, 343, 116, 24, 14},
                                          {&m_remove, 343, 142, 24, 14},
                                          {&m_addAll, 343, 168, 24, 14},
                                          {&m_removeAll, 343, 194, 24, 14},
                                          {&m_listHolder, 372, 28, 88, 305},
                                          {&m_ok, 345, 338, 50, 14},
                                          {&m_cancel, 414, 338, 50, 14},
                                      });
    // The placeholders only give their rectangles.
    m_gridHolder.ShowWindow(false);
    m_listHolder.ShowWindow(false);

    // Enter never presses OK; in the search box it searches first.
    SetKeyFilter([this](unsigned vk) {
        // Returning false lets other keys through; the true below swallows Enter.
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
    // Not forced, so choosing the library already shown starts no fetch.
    SetCommandHandler(IDC_LIBRARY, [this](int) { BeginItems(false); });
    m_libraryBox.SetDropDownHandler([this] { m_choice.LogUse(); });
    SetMessageHandler(WM_LIBRARIES_LOADED, [this](uintptr_t, intptr_t) { return OnLibrariesLoaded(); });
    SetMessageHandler(WM_ITEMS_LOADED, [this](uintptr_t, intptr_t) { return OnItemsLoaded(); });
    SetMessageHandler(WM_SEARCH_CLEARED, [this](uintptr_t, intptr_t) { return OnSearchCleared(); });
    SetMessageHandler(uikit::WM_GRID_ITEM_DBLCLICK, [this](uintptr_t, intptr_t) { return OnDoubleClick(); });
}

// The worker runs on this object's members, so it must end before they are destroyed; destroying a
// std::thread that is still joinable would also terminate the program. The progress bar is closed
// here for a dialog that goes away in the middle of a fetch.
CAnalysisUnitDlg::~CAnalysisUnitDlg()
{
    JoinWorker();
    uikit::CloseProgressBar();
}

// Finds one of the seven push buttons by control id; any other id yields the OK button, so the
// reference is always valid.
uikit::Button& CAnalysisUnitDlg::Button(int id)
{
    for (uikit::Button* b : {&m_ok, &m_cancel, &m_search, &m_add, &m_remove, &m_addAll, &m_removeAll})
        if (b->GetDlgCtrlID() == id) return *b;
    return m_ok;
}

// Prepares everything the first fetch relies on and then only starts a timer. The history is
// loaded first, because the choice of the first library and the items brought back both draw on
// it.
bool CAnalysisUnitDlg::OnInitDialog()
{
    m_choice.History().Load();
    const uikit::Rect gridRect = m_gridHolder.GetWindowRect();
    // Created only when it has no parent yet, so a repeated initialisation reuses the window; the
    // search box below is guarded alike.
    if (!m_grid.GetParent()) m_grid.Create(this);
    m_grid.MoveWindow(gridRect);
    m_grid.SetClientSize(uikit::Size{gridRect.Width(), gridRect.Height()});
    const uikit::Rect listRect = m_listHolder.GetWindowRect();
    // All three lists share one rectangle, and SetActiveKind later picks the one in use. Clearing
    // first keeps a repeated initialisation from adding them twice.
    m_proxy.ClearCtrls();
    m_proxy.AddListCtrl(this, listRect);
    m_proxy.AddTreeCtrl(this, listRect);
    m_proxy.AddGlyphListCtrl(this, listRect);
    m_showSections.EnableWindow(true);
    // The check box and the flag in m_choice are set together so that they start out agreeing.
    m_showSections.SetCheck(1);
    m_choice.SetShowSections(true);
    if (!m_searchBox.GetParent()) {
        // Fills the gap in the top row between the section check box, which ends at 140 + 56 =
        // 196, and the search button at 298.
        const uikit::Rect boxRect = uikit::DialogUnitsToPixels(199, 25, 86, 13);
        m_searchBox.Create(this);
        m_searchBox.MoveWindow(boxRect);
        m_searchBox.SetFont(L"微软雅黑", 11, 400, false, 134);
        const uikit::Colour mask = uikit::Rgb(255, 0, 255);
        m_searchBox.CreateClearButton(boxRect, uikit::LoadBitmapPicture(5005, mask),
                                      uikit::LoadBitmapPicture(5006, mask));
    }
    LayOut();
    SetTimer(1, 50, [this] { OnTimerStart(); });
    return true;
}

// Laid out from the contents, the design's sizes as floors: a library's long names widen the chosen list
// and the dialog instead of running past the list's edge.
void CAnalysisUnitDlg::LayOut()
{
    using uikit::Line;
    Line chosen = Line::Down();
    // One of the three lists shows at a time; the hidden ones take no room.
    for (uikit::Window* list : m_proxy.Windows()) chosen.Add(*list, {1, true, Pixels(kListUnits)});
    // A stretch before and one after the arrows keep them centred vertically.
    Line arrows = Line::Down(2 * Line::kGap).AddStretch();
    for (uikit::Button* b : {&m_add, &m_remove, &m_addAll, &m_removeAll})
        arrows.Add(*b, {0, false, Pixels(kArrowUnits)});
    arrows.AddStretch();
    SetLayout(Line::Down()
                  .Add(Line::Across()
                           .Add(Line::Down()
                                    .Add(Line::Across()
                                             .Add(m_libraryBox, {1, false})
                                             .Add(m_showSections)
                                             .Add(m_searchBox, {0, false, Pixels(kSearchBoxUnits)})
                                             .Add(m_search))
                                    .Add(m_grid, {1, true, Pixels(kGridUnits)})
                                    .InGroup(m_leftFrame),
                                {1, true})
                           .Add(arrows, {0, true})
                           .Add(chosen.InGroup(m_rightFrame), {0, true}),
                       {1, true})
                  .Add(Line::Across()
                           .AddStretch()
                           .Add(m_ok, {0, false, Pixels(kCommandUnits)})
                           .Add(m_cancel, {0, false, Pixels(kCommandUnits)}),
                       {0, true}));
}

void CAnalysisUnitDlg::OnTimerStart()
{
    // The first fetch waits for the dialog to be on screen; the timer fires once.
    if (!HasTimer(1)) return;
    KillTimer(1);
    BeginLibraries();
}

// Does nothing when no worker was started or the last one is already joined, so it can be called
// freely.
void CAnalysisUnitDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

// Runs work on a new thread and posts doneMessage when it returns. Both completion handlers join
// the thread before reading what it produced. m_busy, the disabled window and the progress bar are
// undone only in OnItemsLoaded, so a chain of fetches has to end there.
void CAnalysisUnitDlg::StartWorker(std::function<void()> work, unsigned doneMessage)
{
    // Assigning to a std::thread that is still joinable terminates the program.
    JoinWorker();
    m_busy = true;
    EnableWindow(false);
    uikit::ShowProgressBar(kFetching, uikit::GetMainWindow());
    m_worker = std::thread([this, work = std::move(work), doneMessage] {
        work();
        PostMessage(doneMessage);
    });
}

// The controls are set here, on the dialog's own thread, before the worker starts; the worker only
// fills m_choice.
void CAnalysisUnitDlg::BeginLibraries()
{
    m_showSections.EnableWindow(m_choice.OffersSections());
    m_proxy.SetActiveKind(m_choice.StartingListKind());
    LayOutAgain();
    StartWorker([this] { m_choice.LoadLibraries(); }, WM_LIBRARIES_LOADED);
}

// Fills the library box and goes straight on to the items, with the dialog still disabled and the
// progress bar still up.
intptr_t CAnalysisUnitDlg::OnLibrariesLoaded()
{
    JoinWorker();
    m_libraryBox.ResetContent();
    for (const CString& name : m_choice.Libraries()) m_libraryBox.AddString(name);
    m_libraryBox.SetCurSel(m_choice.FirstLibrary());
    // Forced, so the second fetch runs even without a library: FirstLibrary then gives -1 and the
    // name is empty, like the one m_choice starts with, and an unforced call would stop there and
    // leave the dialog disabled.
    BeginItems(true);
    return 1;
}

// Fetches the items of the library selected in the box. Without force it returns early, changing
// nothing, when that library is already shown.
void CAnalysisUnitDlg::BeginItems(bool forced)
{
    const int selection = m_libraryBox.GetCurSel();
    if (!m_choice.TakeLibrary(selection < 0 ? CString() : m_libraryBox.GetLBText(selection), forced)) return;
    // A negative kind means the mode isn't a rebar one, and the list set by BeginLibraries stays.
    if (const int kind = m_choice.ListKindOfLibrary(); kind >= 0) {
        m_proxy.SetActiveKind(kind);
        LayOutAgain();
    }
    if (ISelectedCtrl* active = Active()) {
        // Kind 2 is the grouped list, which can hold items of several libraries, so a change of
        // library doesn't empty it here. OnItemsLoaded still clears it when there are items to
        // bring back.
        if (forced || active->GetCtrlKind() != 2) m_proxy.ClearActive();
        active->RefreshLayout();
    }
    StartWorker([this] { m_choice.LoadItems(m_grid); }, WM_ITEMS_LOADED);
}

intptr_t CAnalysisUnitDlg::OnItemsLoaded()
{
    // Joined first: the worker was filling the grid's lists, which LoadKind reads below.
    JoinWorker();
    EnableWindow(true);
    uikit::CloseProgressBar();
    m_busy = false;
    if (!m_choice.Mode()) {
        uikit::MessageBox(L"分析类型错误！", L"提示", uikit::MB_OK);
        return 0;
    }
    m_grid.LoadKind(m_choice.DataKind(), m_choice.ShownSections(), m_choice.SearchText(), m_choice.ShownNumbering());
    // Must follow LoadKind, since ApplyPairs finds rows through this map.
    RebuildKeyRows();
    std::vector<std::pair<CString, CString>> pairs;
    bool fromHistory = false;
    if (m_choice.ItemsToBringBack(pairs, fromHistory)) {
        m_proxy.ClearActive();
        ApplyPairs(pairs, fromHistory);
    }
    return 1;
}

// Puts remembered items back into the chosen list. A key found in the grid adds its rows, with
// texts taken from the rows and not from the pair; a key without a row is added only if StoredItem
// can supply it and the list doesn't hold it yet.
void CAnalysisUnitDlg::ApplyPairs(const std::vector<std::pair<CString, CString>>& pairs, bool fromHistory)
{
    for (const auto& [key, content] : pairs) {
        const auto rows = m_keyRows.find(key);
        if (rows != m_keyRows.end() && !rows->second.empty()) {
            for (GridRow* row : rows->second) AddRow(row);
            continue;
        }
        SelectedItem stored;
        if (!m_proxy.HasKey(key) && m_choice.StoredItem(key, content, fromHistory, stored)) m_proxy.AddToActive(stored);
    }
    ShowChanges(true);
}

// Builds the item from the label of column 1 and the row's data; a row without that column gets an
// empty text.
SelectedItem CAnalysisUnitDlg::ItemOfRow(const GridRow& row) const
{
    const uikit::GridItem* column = row.GetItem(1);
    return m_choice.ItemOf(column ? column->GetLabel() : CString(), row.GetData());
}

// The map holds plain pointers to the grid's rows, so it is valid only until the next fill. A key
// can have several rows, and section rows are left out because they stand for no item.
void CAnalysisUnitDlg::RebuildKeyRows()
{
    m_keyRows.clear();
    for (int i = 0; i < m_grid.GetRowCount(); ++i) {
        GridRow* row = m_grid.GetRow(i);
        if (!CLensGrid::IsSectionRow(row)) m_keyRows[ItemOfRow(*row).key].push_back(row);
    }
}

// Skips null, section and already marked rows, so callers can pass any row. The mark is what keeps
// a second call from adding the item again.
void CAnalysisUnitDlg::AddRow(GridRow* row)
{
    if (!row || CLensGrid::IsSectionRow(row) || CLensGrid::IsRowMarked(row)) return;
    m_proxy.AddToActive(ItemOfRow(*row));
    CLensGrid::MarkRow(row, true);
}

// A key without a row, such as an item hidden by the search, is ignored.
void CAnalysisUnitDlg::MarkRowsOf(const CString& key, bool marked)
{
    const auto rows = m_keyRows.find(key);
    if (rows == m_keyRows.end()) return;
    for (GridRow* row : rows->second) CLensGrid::MarkRow(row, marked);
}

void CAnalysisUnitDlg::ShowChanges(bool dropCurrent)
{
    if (dropCurrent) m_grid.SetCurSel(-1, -1);
    m_grid.AdjustLayout();
    if (Active()) Active()->RefreshLayout();
}

void CAnalysisUnitDlg::AddHighlighted()
{
    for (GridRow* row : m_grid.GetSelectedRows()) AddRow(row);
    ShowChanges(true);
}

// A marked section is skipped whole; otherwise AddRow passes over the rows below it that are
// sections or already marked.
void CAnalysisUnitDlg::AddSubRows(GridRow* section)
{
    if (CLensGrid::IsRowMarked(section)) return;
    for (GridRow* row : section->GetSubItems(true)) AddRow(row);
    ShowChanges(true);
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
    // Only rows now in the grid are added, so an active search limits what this takes.
    for (int i = 0; i < m_grid.GetRowCount(); ++i) AddRow(m_grid.GetRow(i));
    ShowChanges(true);
}

void CAnalysisUnitDlg::OnRemove()
{
    if (!Active()) return;
    std::vector<SelectedItem> chosen;
    Active()->GetSelItems(chosen);
    // Marks are cleared by key, so every row carrying a removed item's key loses its mark. Items
    // without a row are still removed from the list below.
    for (const SelectedItem& item : chosen) MarkRowsOf(item.key, false);
    m_proxy.RemoveFromActive(chosen);
    ShowChanges(false);
}

void CAnalysisUnitDlg::OnRemoveAll()
{
    m_proxy.ClearActive();
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        if (CLensGrid::IsRowMarked(m_grid.GetRow(i)) && !CLensGrid::IsSectionRow(m_grid.GetRow(i)))
            CLensGrid::MarkRow(m_grid.GetRow(i), false);
    ShowChanges(false);
}

// Works as a toggle. An unmarked section adds the rows below it and a marked one removes them; a
// marked row is removed, while an unmarked one adds all the highlighted rows.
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
        ShowChanges(true);
    } else if (marked) {
        m_proxy.RemoveKeysFromActive({ItemOfRow(*row).key});
        CLensGrid::MarkRow(row, false);
        ShowChanges(false);
    } else {
        AddHighlighted();
    }
    return 1;
}

void CAnalysisUnitDlg::OnShowSections()
{
    m_choice.LogUse();
    m_choice.SetShowSections(m_showSections.GetCheck() != 0);
    Refill(0);
}

void CAnalysisUnitDlg::OnSearch()
{
    m_choice.LogUse();
    m_choice.SetSearchText(m_searchBox.GetWindowText());
    // An empty box leaves the grid's rows as they are; returning to the full list goes through
    // OnSearchCleared.
    if (m_choice.SearchText().empty()) return;
    m_searchBox.SetSearchShown(true);
    Refill(1);
}

intptr_t CAnalysisUnitDlg::OnSearchCleared()
{
    m_choice.SetSearchText(CString());
    Refill(1);
    return 1;
}

// Refills the grid from the lists already loaded, without a fetch. The chosen list is untouched,
// so the marks are set again from its items, which needs the key map rebuilt first.
void CAnalysisUnitDlg::Refill(int numbering)
{
    m_grid.FillRows(m_choice.SearchText(), m_choice.ShowSectionsFlag(), numbering);
    RebuildKeyRows();
    if (Active()) {
        std::vector<SelectedItem> items;
        Active()->GetAllItems(items);
        for (const SelectedItem& item : items) MarkRowsOf(item.key, true);
    }
    ShowChanges(false);
}

// Confirm refuses an empty selection and then changes nothing, so the dialog stays open after the
// message. The base class's OnOK runs only once the results have been stored.
void CAnalysisUnitDlg::OnOK()
{
    std::vector<SelectedItem> items;
    if (Active()) Active()->GetAllItems(items);
    if (!m_choice.Confirm(items)) {
        uikit::MessageBox(kNoSelection, L"提示", uikit::MB_OK);
        return;
    }
    Dialog::OnOK();
}

}  // namespace lens
