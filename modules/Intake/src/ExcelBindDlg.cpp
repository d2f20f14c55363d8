/*
 * Runs a two-step dialog: first the user binds columns and rows of a workbook sheet, then checks
 * the matches found. m_step is true in the first step and false in the second; OnNext and
 * OnPrevious flip it, swap the visible controls and call Layout again. Sheets are read on demand
 * and kept in m_cache by list index, which is one less than the sheet number the reader takes. The
 * dialog owns m_candidates and m_unmatched, and the matching view works on them through pointers
 * until CommitData accepts the result.
 */
#include "ExcelBindDlg.h"

#include "IntakeDlg.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

// The window's geometry as the design gives it. The template (dialog units): the window, the label and
// the sheet list, and the buttons' sizes.
constexpr uikit::Size kBindUnits{616, 418};
// These places and sizes are converted from dialog units; the constants further down are plain
// pixels.
constexpr uikit::Rect kSheetLabelPlace = uikit::DialogUnitsToPixels(7, 9, 49, 8);
constexpr uikit::Rect kSheetsPlace = uikit::DialogUnitsToPixels(63, 7, 89, 30);
constexpr uikit::Size kNextSize = uikit::DialogUnitsToPixels(56, 14);
constexpr uikit::Size kPreviousSize = uikit::DialogUnitsToPixels(58, 14);
constexpr uikit::Size kRowMatchSize = uikit::DialogUnitsToPixels(50, 14);
constexpr uikit::Size kShowUnmatchedSize = uikit::DialogUnitsToPixels(56, 10);
constexpr uikit::Size kCountSize = uikit::DialogUnitsToPixels(208, 8);
// At each size (pixels): the active view from kBindSide to kBindSide short of the right edge, from its
// top to kViewAboveBottom over the bottom; the bottom row kRowAboveBottom over the bottom, its controls at
// their x from the left ("行匹配", "显示未匹配", the count) and from the right ("上一步", "下一步").
constexpr int kSheetsTop = 8;      // the sheet list's top
// The first step leaves 40 pixels for the label and the sheet list. They are hidden in the second,
// so the view may start at 10.
constexpr int kSheetViewTop = 40;  // where the sheet view starts in step 1
constexpr int kMatchViewTop = 10;  // and the matching view in step 2
constexpr int kBindSide = 10;
constexpr int kViewAboveBottom = 35;
constexpr int kRowAboveBottom = 30;
constexpr int kRowMatchX = 10;
constexpr int kShowUnmatchedX = 110;
constexpr int kCountX = 210;
// Both offsets count from the right edge to the button's left side. The gap between the two
// buttons is therefore 15 pixels plus the difference of their widths.
constexpr int kPreviousFromRight = 30;  // beyond twice its width
constexpr int kNextFromRight = 15;      // beyond its width

}  // namespace

// The child controls are created here, while the two views are merely constructed; OnInitDialog
// creates their windows. The reader may be null, which OnInitDialog answers by cancelling.
CExcelBindDlg::CExcelBindDlg(CIntakeDlg* owner, const CString& path)
    : uikit::Dialog(7000, L"识别Excel数据"), m_owner(owner), m_path(path), m_excel(GetExcelInterface())
{
    SetInitialSize(uikit::DialogUnitsToPixels(kBindUnits.cx, kBindUnits.cy));
    SetResizable(true);
    SetMaximizeBox(true);
    m_sheetView = std::make_unique<CExcelView>();
    m_matchView = std::make_unique<CDataMatchView>();
    m_next = std::make_unique<uikit::Button>(kNext, L"下一步");
    m_previous = std::make_unique<uikit::Button>(kPrevious, L"上一步");
    m_rowMatch = std::make_unique<uikit::Button>(kRowMatch, L"行匹配");
    m_showUnmatched = std::make_unique<uikit::CheckBox>(kShowUnmatched, L"显示未匹配");
    m_sheets = std::make_unique<uikit::ComboBox>(kSheets);
    m_sheetLabel = std::make_unique<uikit::StaticText>(-1, L"选择工程表：");
    m_count = std::make_unique<uikit::StaticText>(kCount, L"Static");
    m_count->SetColours(uikit::Rgb(255, 0, 0), uikit::CLR_DEFAULT);
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{m_next.get(), m_previous.get(), m_rowMatch.get(), m_showUnmatched.get(),
                                               m_sheets.get(), m_sheetLabel.get(), m_count.get()})
        w->Create(this);
    m_sheetLabel->MoveWindow(kSheetLabelPlace);
    // The design's 30 units are the height with the list dropped; closed, the box keeps above the
    // sheet view, which starts 40 pixels down.
    m_sheets->MoveWindow(uikit::Rect{kSheetsPlace.left, kSheetsTop, kSheetsPlace.right, kSheetViewTop - 2});
    SetCommandHandler(kSheets, [this](int) { OnSheetChanged(); });
    m_sheets->SetDropDownHandler([this] { Log(); });
    SetCommandHandler(kPrevious, [this](int) { OnPrevious(); });
    SetCommandHandler(kRowMatch, [this](int) { OnRowMatch(); });
    SetCommandHandler(kShowUnmatched, [this](int) {
        Log();
        // With a total of -1 there is nothing to report and the caption stays. Otherwise a total
        // of 20 with 15 matched reads 15 matched and, when the box is checked, 5 unmatched. The
        // cast keeps the subtraction signed, as m_matched is set from an unsigned count.
        if (m_total == -1) return;
        m_countText = m_showUnmatched->GetCheck() ? CString::Formatted(L"一共匹配%d条,未匹配%d条", m_matched,
                                                                       m_total - static_cast<int>(m_matched))
                                                  : CString::Formatted(L"一共匹配%d条", m_matched);
        m_count->SetWindowText(m_countText);
    });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t s) {
        // WM_SIZE packs the client width in the low word and the height in the high word:
        // 0x01A20268 gives 616 by 418.
        Layout(static_cast<int>(s & 0xFFFF), static_cast<int>((s >> 16) & 0xFFFF));
        return 0;
    });
}

CExcelBindDlg::~CExcelBindDlg()
{
    // The dialog owns the sheets it has read as well as its reference to the reader, and gives up
    // both here.
    FreeSheets();
    if (m_excel) m_excel->Release();
}

void CExcelBindDlg::FreeSheets()
{
    // The sheet view is handed these same pointers, so it must not use its sheet after this call.
    for (auto& [k, sheet] : m_cache) delete sheet;
    m_cache.clear();
}

// The buttons stay owned by the dialog; an unknown id gives null.
uikit::Button* CExcelBindDlg::GetButton(int id) const
{
    switch (id) {
    case kNext: return m_next.get();
    case kPrevious: return m_previous.get();
    case kRowMatch: return m_rowMatch.get();
    case kShowUnmatched: return m_showUnmatched.get();
    default: return nullptr;
    }
}

void CExcelBindDlg::Log()
{
    if (m_owner) m_owner->LogFunctionUse(L"导入Excel");
}

void CExcelBindDlg::Layout(int cx, int cy)
{
    // The size is kept because a change of step moves the view's top without any WM_SIZE, and
    // OnNext and OnPrevious lay out again from it.
    m_size = uikit::Size{cx, cy};
    // At 600 by 400 the view spans 10 to 590 across and ends at 365, with the button row starting
    // at 370. Both views get the same rectangle, since one replaces the other.
    const uikit::Rect view{kBindSide, m_step ? kSheetViewTop : kMatchViewTop, cx - kBindSide, cy - kViewAboveBottom};
    m_sheetView->MoveWindow(view);
    m_matchView->MoveWindow(view);
    const int top = cy - kRowAboveBottom;
    auto place = [top](uikit::Window* w, int x, uikit::Size size) {
        w->MoveWindow(uikit::Rect{x, top, x + size.cx, top + size.cy});
    };
    place(m_rowMatch.get(), kRowMatchX, uikit::Size{kRowMatchSize.cx, kNextSize.cy});
    place(m_showUnmatched.get(), kShowUnmatchedX, kShowUnmatchedSize);
    place(m_count.get(), kCountX, kCountSize);
    place(m_previous.get(), cx - 2 * kPreviousSize.cx - kPreviousFromRight, kPreviousSize);
    place(m_next.get(), cx - kNextSize.cx - kNextFromRight, kNextSize);
}

bool CExcelBindDlg::OnInitDialog()
{
    m_showUnmatched->ShowWindow(false);
    m_previous->ShowWindow(false);
    m_sheetView->Create(this);
    // Without a reader no sheet can be loaded, so the dialog ends before the first use of m_excel.
    if (!m_excel) {
        EndDialog(uikit::IDCANCEL);
        return false;
    }
    m_excel->SetFilePath(m_path);
    uikit::ShowProgressBar(L"正在获取数据...", this);
    ExcelSheetData* first = nullptr;
    // From here on each way out closes the progress bar first; on a failed read that also takes it
    // away before the message appears.
    if (!m_excel->GetSheetNames(m_sheetList) || !m_excel->OpenSheet(1)) {
        uikit::CloseProgressBar();
        EndDialog(uikit::IDCANCEL);
        return false;
    }
    if (!m_excel->ReadSheet(1, &first) || !first) {
        uikit::CloseProgressBar();
        uikit::MessageBox(L"请检查excel是否已损坏，读取数据失败！", L"", uikit::MB_OK);
        EndDialog(uikit::IDCANCEL);
        return false;
    }
    ++m_reads;
    // Sheet 1 is stored under index 0, the entry selected below, so choosing it again needs no
    // second read.
    m_cache[0] = first;
    // Names are appended in the reader's order, which is what lets OnSheetChanged turn a list
    // index into a sheet number by adding 1.
    for (const ExcelSheetEntry& entry : m_sheetList) m_sheets->InsertString(m_sheets->GetCount(), entry.name);
    m_sheets->SetCurSel(0);
    m_sheetView->SetSheet(first);
    m_sheetView->RefreshSheet();
    m_count->ShowWindow(false);
    uikit::CloseProgressBar();
    m_matchView->Create(this);
    // Build loads the items and columns once. No match source is set yet, so this fill shows the
    // items alone; OnNext later refills the rows without loading again.
    m_matchView->Build();
    m_matchView->ShowWindow(false);
    const uikit::Size size = GetInitialSize();
    Layout(size.cx, size.cy);
    return false;
}

// A sheet is read the first time it is chosen: index 2 opens sheet 3. If opening or reading fails,
// nothing is cached and the view keeps its present sheet, so choosing the entry again makes
// another attempt.
void CExcelBindDlg::OnSheetChanged()
{
    const int k = m_sheets->GetCurSel();
    if (k < 0) return;
    if (!m_cache.count(k)) {
        if (!m_excel->OpenSheet(k + 1)) return;
        uikit::ShowProgressBar(L"正在获取数据...", this);
        ExcelSheetData* sheet = nullptr;
        if (!m_excel->ReadSheet(k + 1, &sheet) || !sheet) {
            uikit::CloseProgressBar();
            return;
        }
        // Counts successful reads; a sheet taken from the cache adds nothing.
        ++m_reads;
        m_cache[k] = sheet;
        uikit::CloseProgressBar();
    }
    m_sheetView->SetSheet(m_cache[k]);
    m_sheetView->RefreshSheet();
}

void CExcelBindDlg::OnRowMatch()
{
    Log();
    // Locals receive the result, so a failed match leaves the previous counts and caption in
    // place.
    int total = 0;
    unsigned matched = 0;
    if (!m_sheetView->MatchRows(total, matched)) return;
    m_total = total;
    m_matched = matched;
    m_countText = CString::Formatted(L"一共匹配%d条", matched);
    m_count->SetWindowText(m_countText);
    m_count->ShowWindow(true);
}

void CExcelBindDlg::OnNext()
{
    if (!m_step) {
        // In the second step this button finishes. CommitData returns false when the user declines
        // to go on with unfinished matches, and the dialog then stays open.
        if (m_matchView->CommitData()) EndDialog(uikit::IDOK);
        return;
    }
    if (!m_sheetView->CheckBinding()) return;
    SetWindowText(L"数据匹配");
    // Rows collected on an earlier pass are dropped, as the binding may have changed since.
    m_candidates.clear();
    m_unmatched.clear();
    m_sheetView->CollectRows(m_candidates, m_unmatched);
    // With nothing collected there is nothing to match, so the sheet view stays up and m_step
    // remains true.
    if (m_candidates.empty() && m_unmatched.empty()) {
        uikit::MessageBox(L"请匹配清单或定额行！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    m_next->SetWindowText(L"完成");
    m_previous->ShowWindow(true);
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{m_sheets.get(), m_sheetLabel.get(), m_sheetView.get(), m_rowMatch.get(),
                                               m_showUnmatched.get(), m_count.get()})
        w->ShowWindow(false);
    m_step = false;
    // The order matters: CollectRows has filled the containers, SetMatchSource stores their
    // addresses, and FillRows then ties grid rows to the records inside. Adding records after that
    // could leave rows pointing at moved ones.
    m_matchView->SetMatchSource(&m_candidates, &m_unmatched);
    m_matchView->FillRows(0);
    m_matchView->ShowWindow(true);
    // Layout reads m_step, so it comes after the flip; it moves the view's top from 40 to 10.
    Layout(m_size.cx, m_size.cy);
}

void CExcelBindDlg::OnPrevious()
{
    // Going back makes sense in the second step alone; in the first the call does nothing.
    if (m_step) return;
    SetWindowText(L"识别excel数据");
    m_next->SetWindowText(L"下一步");
    m_previous->ShowWindow(false);
    m_step = true;
    m_sheets->ShowWindow(true);
    m_sheetLabel->ShowWindow(true);
    m_rowMatch->ShowWindow(true);
    if (m_countText.Left(100) != L"Static") m_count->ShowWindow(true);
    m_sheetView->ShowWindow(true);
    m_matchView->ShowWindow(false);
    // The view returns to its lower top here. The collected rows stay in their containers until
    // the next OnNext clears and collects them afresh.
    Layout(m_size.cx, m_size.cy);
}

}  // namespace intake
