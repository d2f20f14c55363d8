#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AnalysisHistory.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

namespace ResourceModule {

// One saved analysis of the history folder.
struct HistoryRecord {
    CString name;         // the file name up to ".kvxrpt"
    CString description;  // "desc" of its "AnalysisHistory/Head"
    CString saveTime;     // last write, local, "%Y-%m-%d %H:%M:%S"
    int shown = 0;        // listed in "config.xml"
    int checked = 0;      // ticked in the grid
};

constexpr int kHistoryPageSize = 20;

// The save time as the grid shows it: "%y%m%d", the weekday word, "%H:%M:%S" (160127周三15:04:40); a
// text that is no save time stays as it is.
CString ShortSaveTime(const CString& saveTime);
// The file's last write time, local, "%Y-%m-%d %H:%M:%S"; the time value 0 for a time before 1900.
CString FileSaveTime(const CString& path);
// The saved analyses of the folder, with descriptions and shown flags, oldest first.
std::vector<HistoryRecord> ScanHistory(const HistoryFolders& folders, const std::vector<CString>& shownNames);

// The grid of the management dialog: a check column whose header ticks the page, name, state,
// description and save time; each row points to its record, and a tick goes into the record.
class HistoryReportGridCtrl : public uikit::HeaderSelGridCtrl {
public:
    static constexpr int IDC_GRID = 1008;
    enum Column { kCheck, kName, kState, kDescription, kSaveTime };
    HistoryReportGridCtrl();
    void SetupColumns(uikit::ImageList* headerImages);
    void AddRecordRow(HistoryRecord& record);
    HistoryRecord& RecordOf(int row) const { return *reinterpret_cast<HistoryRecord*>(GetRow(row)->GetData()); }
    // The check cells of every row into their records.
    void StoreTicks();

protected:
    void OnLButtonUp(unsigned keys, uikit::Point point) override;
};

// "分析历史" (229): the saved analyses twenty to a page, shown in the condition dialog's list or not,
// deleted. The close box writes the shown names to "config.xml"; Esc leaves it.
class CAnalysisHisMngDlg : public uikit::Dialog, public uikit::ISelAll {
public:
    static constexpr int IDD = 229;
    static constexpr int IDC_SHOW = 1117, IDC_HIDE = 1118, IDC_DELETE = 3, IDC_FIRST = 1110, IDC_PREVIOUS = 1111,
                         IDC_NEXT = 1112, IDC_LAST = 1113, IDC_PAGE = 1086, IDC_GO = 1114, IDC_LABEL = 1119,
                         IDC_FRAME = 1116;

    explicit CAnalysisHisMngDlg(HistoryFolders folders, std::function<void(const CString&)> logLine = {});
    ~CAnalysisHisMngDlg() override;

    int SelectAll() override;
    int UnSelectAll() override;

    HistoryReportGridCtrl& Grid() { return *m_grid; }
    const std::vector<HistoryRecord>& Records() const { return m_records; }
    int GetCurrentPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    uikit::StaticText& PageLabel() { return m_label; }
    uikit::Edit& PageEdit() { return m_pageEdit; }

protected:
    bool OnInitDialog() override;
    // The close box: the shown names written, then closed.
    void OnClose() override;
    // Enter (the dialog has no OK): the default button "显示在列表".
    void OnOK() override { SetShown(1); }

private:
    void ShowPage(int page);
    void SetLabel(int page, int count);
    void AfterMove();
    void GoTo(int page);
    void OnGo();
    void SetShown(int shown);
    std::vector<CString> TickedNames() const;
    void OnDelete();
    void WriteShownNames();

    HistoryFolders m_folders;
    std::function<void(const CString&)> m_logLine;
    std::vector<HistoryRecord> m_records;
    int m_page = 1;
    int m_pageCount = 0;
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
    std::unique_ptr<HistoryReportGridCtrl> m_grid;
    uikit::Button m_show, m_hide, m_delete, m_first, m_previous, m_next, m_last, m_go;
    uikit::Edit m_pageEdit;
    uikit::StaticText m_label, m_frame;
};

}  // namespace ResourceModule
