/*
 * Lists the saved analysis files of the history folder page by page and lets the user mark them as
 * shown or delete them. Opening the dialog reads the shown names, scans the folder into m_records
 * and fills the grid with one page, whose rows hold the addresses of their records. For that
 * reason the rows must be gone before m_records changes its size or order. Show and hide change
 * only memory until the close box writes the names, while a delete acts on the disk at once.
 */
#include "AnalysisHisMngDlg.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "CommonKit/LogRecord.h"
#include "ProjAttrSelectDlg.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"
#include "uikit/Bitmaps.h"
#include "uikit/DialogUnits.h"
#include "uikit/Prompter.h"

namespace ResourceModule {

namespace {

constexpr const wchar_t* kExtension = L".kvxrpt";
constexpr const wchar_t* kShown = L"显示";
constexpr const wchar_t* kNotShown = L"不显示";

// The fields run from year to second with fixed widths, so for four-digit years comparing two of
// these texts compares the times; ScanHistory sorts by that. tm_year counts from 1900, so a
// negative value means an earlier year and the time value 0 is formatted instead.
CString FormatLocal(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    if (local.tm_year < 0) {
        when = 0;
        localtime_r(&when, &local);
    }
    wchar_t text[64] = {};
    std::wcsftime(text, 64, L"%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// 0 Sunday … 6 Saturday of a civil date.
int Weekday(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year. For 2016-01-27 the year becomes 2015: 2015 + 503 - 20 + 5 + 0 + 27 = 2530, and
    // 2530 % 7 = 3, a Wednesday.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The text stays empty when the tree cannot be allocated, the file does not load or the head node
// is not there, so such a file is still listed, just without a description.
CString Description(const CString& path)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    CString desc;
    if (XmlKit::CXMLTreeCreator::Allocate(tree) && tree->LoadFile(path) && tree->EnterNode(L"/AnalysisHistory/Head"))
        tree->GetAttribute(L"desc", desc);
    return desc;
}

}  // namespace

CString ShortSaveTime(const CString& saveTime)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be read, otherwise the text goes back unchanged. The month is checked
    // because Weekday uses it as an index into a table of twelve.
    if (std::swscanf(saveTime.c_str(), L"%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6 ||
        month < 1 || month > 12)
        return saveTime;
    static const wchar_t* const words[] = {L"周日", L"周一", L"周二", L"周三", L"周四", L"周五", L"周六"};
    return CString::Formatted(L"%02d%02d%02d%s%02d:%02d:%02d", year % 100, month, day, words[Weekday(year, month, day)],
                              hour, minute, second);
}

CString FileSaveTime(const CString& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(os::NativePath(path), error);
    if (error) return FormatLocal(0);
    // The file clock may count from another epoch than the system clock, so the time is carried
    // over by its distance from now: a file written 60 seconds ago on the file clock becomes the
    // system's now minus 60 seconds.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    return FormatLocal(std::chrono::system_clock::to_time_t(system));
}

std::vector<HistoryRecord> ScanHistory(const HistoryFolders& folders, const std::vector<CString>& shownNames)
{
    // A set makes the lookup for each file cheap and lets a name listed twice in the shown names
    // count once.
    const std::set<CString> shown(shownNames.begin(), shownNames.end());
    std::vector<HistoryRecord> records;
    for (const os::FindEntry& entry : os::FindFiles(folders.history + L"*" + kExtension)) {
        const int cut = entry.name.Find(kExtension);
        // Find gives a negative position when the extension is not found and 0 when nothing stands
        // before it; neither leaves a name to show.
        if (entry.isDirectory || cut <= 0) continue;
        HistoryRecord record;
        record.name = entry.name.Left(cut);
        // A name that is no plain file name is never joined to the folder.
        if (!IsSafeAnalysisName(record.name)) continue;
        record.saveTime = FileSaveTime(folders.history + entry.name);
        record.description = Description(folders.history + entry.name);
        record.shown = shown.count(record.name) ? 1 : 0;
        records.push_back(std::move(record));
    }
    // Stable, so files saved in the same second keep the order in which the folder search returned
    // them.
    std::stable_sort(records.begin(), records.end(),
                     [](const HistoryRecord& a, const HistoryRecord& b) { return a.saveTime < b.saveTime; });
    return records;
}

// The grid --------------------------------------------------------------------------------------

HistoryReportGridCtrl::HistoryReportGridCtrl() : HeaderSelGridCtrl(IDC_GRID) {}

// Expects a grid without columns, so the caller deletes the old ones first. The check column's
// listener is set to null here, and OnInitDialog attaches the dialog again afterwards.
void HistoryReportGridCtrl::SetupColumns(uikit::ImageList* headerImages)
{
    Attach(kCheck, nullptr);
    SetHeaderImageList(headerImages);
    EnableHeader(true, 0);
    const struct {
        const wchar_t* name;
        int width;
    } columns[] = {{L"选择", 20}, {L"名称", 100}, {L"状态", 50}, {L"说明", 60}, {L"保存时间", 80}};
    // The columns share the grid's width in the proportions of their design widths (auto-sized); the
    // check column keeps its width.
    const int total = 100 + 50 + 60 + 80;
    // The room never falls below 290, the sum of the design widths, so a narrow grid still gets
    // columns of at least those widths. With a grid 624 wide the room is 624 - 24 - 20 = 580,
    // twice the sum, and the name column becomes 100 * 580 / 290 = 200.
    const int room = std::max(GetWindowRect().Width() - 24 - columns[0].width, total);
    for (int c = 0; c < 5; ++c) {
        InsertColumn(c, columns[c].name, c == kCheck ? columns[c].width : columns[c].width * room / total,
                     c == kCheck ? 1 : -1);
        SetColumnAlign(c, uikit::HDF_CENTER);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    SetColumnName(kCheck, CString());
    SetColumnItemFactory(kCheck, [] { return std::make_unique<uikit::GridCheckItem>(); });
    for (int c = kName; c <= kSaveTime; ++c)
        SetColumnItemFactory(c, [] { return std::make_unique<uikit::CBorderGridItem>(); });
}

void HistoryReportGridCtrl::AddRecordRow(HistoryRecord& record)
{
    uikit::GridRow* row = AddRow(false);
    // The row keeps the plain address of an element of m_records. Erasing from that vector or
    // refilling it makes the address stale, and RecordOf would then read the wrong record or freed
    // memory.
    row->SetData(reinterpret_cast<uintptr_t>(&record));
    row->GetItem(kCheck)->SetValue(uikit::GridValue(record.checked != 0), false);
    row->GetItem(kName)->SetValue(uikit::GridValue(record.name), false);
    row->GetItem(kState)->SetValue(uikit::GridValue(CString(record.shown ? kShown : kNotShown)), false);
    row->GetItem(kDescription)->SetValue(uikit::GridValue(record.description), false);
    row->GetItem(kSaveTime)->SetValue(uikit::GridValue(ShortSaveTime(record.saveTime)), false);
}

// Copies the ticks from the cells to the records, so a tick survives when ShowPage removes the
// rows and builds them again from the records.
void HistoryReportGridCtrl::StoreTicks()
{
    for (int r = 0; r < GetRowCount(); ++r)
        RecordOf(r).checked = GetRow(r)->GetItem(kCheck)->GetValue().GetBool() ? 1 : 0;
}

void HistoryReportGridCtrl::OnLButtonUp(unsigned keys, uikit::Point point)
{
    // The base class handles the click first, so that the values stored next are those after the
    // click.
    HeaderSelGridCtrl::OnLButtonUp(keys, point);
    StoreTicks();
}

// The dialog ------------------------------------------------------------------------------------

CAnalysisHisMngDlg::CAnalysisHisMngDlg(HistoryFolders folders, std::function<void(const CString&)> logLine)
    : uikit::Dialog(IDD, L"分析历史"), m_folders(std::move(folders)), m_logLine(std::move(logLine)),
      m_grid(std::make_unique<HistoryReportGridCtrl>()), m_show(IDC_SHOW, L"显示在列表"), m_hide(IDC_HIDE, L"取消显示"),
      m_delete(IDC_DELETE, L"删除"), m_first(IDC_FIRST, L"首页"), m_previous(IDC_PREVIOUS, L"上页"),
      m_next(IDC_NEXT, L"下页"), m_last(IDC_LAST, L"末页"), m_go(IDC_GO, L"转到"), m_pageEdit(IDC_PAGE),
      m_label(IDC_LABEL), m_frame(IDC_FRAME)
{
    // Without a log function from the caller, the lines go to the log record, so OnDelete can call
    // m_logLine without testing it.
    if (!m_logLine) m_logLine = [](const CString& line) { TKVX_TOOLBOX::WriteLogRecord(line); };
    SetInitialSize(uikit::DialogUnitsToPixels(340, 230));
    SetResizable(false);
    uikit::CreateAtDialogUnits(*this, {
                                          {&m_show, 7, 7, 50, 14},
                                          {&m_hide, 61, 7, 50, 14},
                                          {&m_delete, 115, 7, 50, 14},
                                          {&m_frame, 7, 26, 326, 170},
                                          {&m_first, 7, 206, 30, 14},
                                          {&m_previous, 41, 206, 30, 14},
                                          {&m_next, 75, 206, 30, 14},
                                          {&m_last, 109, 206, 30, 14},
                                          {&m_pageEdit, 150, 206, 30, 14},
                                          {&m_go, 184, 206, 30, 14},
                                          {&m_label, 222, 208, 80, 10},
                                      });
    // The grid takes the frame's place.
    m_grid->Create(this);
    m_grid->MoveWindow(m_frame.GetWindowRect());
    m_grid->Attach(HistoryReportGridCtrl::kCheck, this);

    SetCommandHandler(IDC_SHOW, [this](int) { SetShown(1); });
    SetCommandHandler(IDC_HIDE, [this](int) { SetShown(0); });
    SetCommandHandler(IDC_DELETE, [this](int) { OnDelete(); });
    // The paging handlers check the bounds themselves, as the first and previous buttons stay
    // enabled on page 1. From there, previous does nothing and first fills the same page again.
    SetCommandHandler(IDC_FIRST, [this](int) { GoTo(1); });
    SetCommandHandler(IDC_PREVIOUS, [this](int) {
        if (m_page > 1) GoTo(m_page - 1);
    });
    SetCommandHandler(IDC_NEXT, [this](int) {
        if (m_page < m_pageCount) GoTo(m_page + 1);
    });
    SetCommandHandler(IDC_LAST, [this](int) {
        if (m_page < m_pageCount) GoTo(m_pageCount);
    });
    SetCommandHandler(IDC_GO, [this](int) { OnGo(); });
}

CAnalysisHisMngDlg::~CAnalysisHisMngDlg() = default;

bool CAnalysisHisMngDlg::OnInitDialog()
{
    LoadCheckHeaderImages(m_headerImages);
    // Rows and columns are cleared before the setup, so opening the same dialog object again does
    // not add the five columns a second time.
    m_grid->RemoveAll();
    m_grid->DeleteAllColumns();
    m_grid->SetupColumns(&m_headerImages);
    m_grid->Attach(HistoryReportGridCtrl::kCheck, this);
    m_grid->SetHeaderImage(HistoryReportGridCtrl::kCheck, 1);

    std::vector<CString> shown;
    ReadShownNames(m_folders, shown);
    // The records must be complete before ShowPage, since the rows it adds point into this vector.
    m_records = ScanHistory(m_folders, shown);

    ShowPage(1);
    // Rounds up to whole pages: 41 records give (41 + 19) / 20 = 3, 40 give 2, and none give 0.
    m_pageCount = static_cast<int>((m_records.size() + kHistoryPageSize - 1) / kHistoryPageSize);
    m_page = 1;
    m_pageEdit.SetWindowText(L"1");
    // An earlier opening may have disabled these controls, so they are enabled first and then
    // disabled again as the records require.
    for (uikit::Window* control :
         std::initializer_list<uikit::Window*>{&m_first, &m_previous, &m_next, &m_last, &m_go, &m_pageEdit})
        control->EnableWindow(true);
    if (m_records.empty()) {
        SetLabel(0, 0);
        for (uikit::Window* control :
             std::initializer_list<uikit::Window*>{&m_last, &m_next, &m_first, &m_go, &m_previous, &m_pageEdit})
            control->EnableWindow(false);
    } else {
        SetLabel(1, m_pageCount);
        if (m_pageCount == 1) {
            m_last.EnableWindow(false);
            m_next.EnableWindow(false);
        }
    }
    return true;
}

void CAnalysisHisMngDlg::SetLabel(int page, int count)
{
    m_label.SetWindowText(CString::Formatted(L"第%d/%d页", page, count));
}

// Page numbers start at 1. Page 0 comes from OnDelete when no record is left; the grid is already
// empty then, and the return keeps page - 1 from wrapping round as an unsigned value.
void CAnalysisHisMngDlg::ShowPage(int page)
{
    if (page == 0) return;
    m_grid->RemoveAll();
    // Page 3 of 45 records starts at index 40 and shows five rows. A start beyond the last record
    // falls back to the first page.
    size_t first = static_cast<size_t>(kHistoryPageSize) * static_cast<size_t>(page - 1);
    if (first >= m_records.size()) first = 0;
    for (size_t i = first; i < m_records.size() && i < first + kHistoryPageSize; ++i)
        m_grid->AddRecordRow(m_records[i]);
    m_grid->AdjustLayout();
    m_grid->UpdateCheckState();
}

void CAnalysisHisMngDlg::AfterMove()
{
    SetLabel(m_page, m_pageCount);
    const bool more = m_page < m_pageCount;
    m_last.EnableWindow(more);
    m_next.EnableWindow(more);
}

void CAnalysisHisMngDlg::GoTo(int page)
{
    m_page = page;
    ShowPage(page);
    AfterMove();
}

void CAnalysisHisMngDlg::OnGo()
{
    // The conversion stops at the first character that is no digit, so "3x" means page 3, while an
    // empty text or plain letters give 0 and end in the warning below.
    const int page = std::wcstol(m_pageEdit.GetWindowText().c_str(), nullptr, 10);
    if (page == m_page) return;
    if (page > m_pageCount || page <= 0) {
        uikit::MessageBox(L"跳转的页码大于总页数!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    GoTo(page);
}

// Ticks the rows of the page in the grid; records on other pages keep their ticks. Cells set from
// code do not pass through OnLButtonUp, so StoreTicks is called here.
int CAnalysisHisMngDlg::SelectAll()
{
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->GetRow(r)->GetItem(HistoryReportGridCtrl::kCheck)->SetValue(uikit::GridValue(true), false);
    m_grid->StoreTicks();
    m_grid->RedrawWindow();
    return 1;
}

int CAnalysisHisMngDlg::UnSelectAll()
{
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->GetRow(r)->GetItem(HistoryReportGridCtrl::kCheck)->SetValue(uikit::GridValue(false), false);
    m_grid->StoreTicks();
    m_grid->RedrawWindow();
    return 1;
}

// Reads the grid and not the records' checked flags, so show, hide and delete act on the current
// page alone, even when ticks are remembered for other pages. The names are copies and outlive the
// rows.
std::vector<CString> CAnalysisHisMngDlg::TickedNames() const
{
    std::vector<CString> names;
    for (int r = 0; r < m_grid->GetRowCount(); ++r) {
        const uikit::GridRow* row = m_grid->GetRow(r);
        if (row->GetItem(HistoryReportGridCtrl::kCheck)->GetValue().GetBool())
            names.push_back(row->GetItem(HistoryReportGridCtrl::kName)->GetValue().GetText());
    }
    return names;
}

// Records are matched by name and the state cells are then updated in place, which keeps the page
// and its ticks. Nothing reaches the disk before OnClose.
void CAnalysisHisMngDlg::SetShown(int shown)
{
    const std::vector<CString> names = TickedNames();
    for (HistoryRecord& record : m_records)
        if (std::find(names.begin(), names.end(), record.name) != names.end()) record.shown = shown;
    for (int r = 0; r < m_grid->GetRowCount(); ++r) {
        uikit::GridRow* row = m_grid->GetRow(r);
        if (row->GetItem(HistoryReportGridCtrl::kCheck)->GetValue().GetBool())
            row->GetItem(HistoryReportGridCtrl::kState)
                ->SetValue(uikit::GridValue(CString(shown ? kShown : kNotShown)));
    }
}

void CAnalysisHisMngDlg::OnDelete()
{
    const std::vector<CString> names = TickedNames();
    if (names.empty()) return;
    const CString question = CString::Formatted(L"您确定在删除%d条记录吗?", static_cast<int>(names.size()));
    if (uikit::MessageBox(question, L"提示", uikit::MB_OKCANCEL) != uikit::IDOK) return;
    // The rows go before any record is erased, because erasing shifts the later elements and the
    // rows' addresses would no longer fit. The names were collected above for the same reason.
    m_grid->RemoveAll();
    for (const CString& name : names) {
        const CString path = m_folders.history + name + kExtension;
        m_logLine(L"删除文件：" + path);
        os::DeleteFile(path);  // a failure is not reported
        auto found =
            std::find_if(m_records.begin(), m_records.end(), [&](const HistoryRecord& r) { return r.name == name; });
        if (found != m_records.end()) m_records.erase(found);
    }
    m_pageCount = static_cast<int>((m_records.size() + kHistoryPageSize - 1) / kHistoryPageSize);
    // Deleting the only record of page 2 out of 21 leaves 20 records and one page, so the view
    // moves to page 1. With no records left the page becomes 0 and the label shows 0/0.
    if (m_page > m_pageCount) m_page = m_pageCount;
    ShowPage(m_page);
    m_grid->UpdateCheckState();
    SetLabel(m_page, m_pageCount);
}

void CAnalysisHisMngDlg::WriteShownNames()
{
    // A name shown twice is written once, with the description of its first record.
    std::map<CString, CString> shown;
    for (const HistoryRecord& record : m_records)
        if (record.shown) shown.emplace(record.name, record.description);
    // The map hands the names over sorted by name, not in the order of the save times. Hidden
    // records are left out, so the list passed on is the full set of shown ones.
    RewriteShownNames(m_folders, std::vector<std::pair<CString, CString>>(shown.begin(), shown.end()));
}

void CAnalysisHisMngDlg::OnClose()
{
    // The names are written before the dialog ends, and this is where show and hide choices from
    // all pages are passed on together.
    WriteShownNames();
    EndDialog(uikit::IDCANCEL);
}

}  // namespace ResourceModule
