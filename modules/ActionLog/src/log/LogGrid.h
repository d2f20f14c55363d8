#pragma once

#include <functional>
#include <vector>

#include "Reservoir/IActionLog.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"

namespace ActionLog {

// The time cell's text: the record's time up to its last "." (a text without "." whole), as
// "%Y-%m-%d <weekday> %H:%M:%S"; "Invalid DateTime" for both parts when it does not read.
CString LogTimeText(const CString& time);

// One record of the detail window.
struct DetailRecord {
    CString user, time, function, description;
    bool first = false, last = false;
};

// One page of the log: 序号, 用户, 功能, 工程 (filling the width), 日期; every cell bordered. Rows are
// known by the order they were loaded in, whatever order a header click sorts them into.
class CLogGrid : public uikit::GridCtrl {
public:
    // Column 3 takes what the others leave of the client width.
    static constexpr int kFillingColumn = 3;
    CLogGrid();
    void Clear();
    void AddLogRow(int number, const StOperLogItem& record);
    // The load index of the selected row; -1 without one.
    int SelectedIndex() const;
    int LoadedCount() const { return static_cast<int>(m_loaded.size()); }
    bool FillDetail(int index, DetailRecord& record) const;
    // "详细信息" or a double click: the selected row's detail.
    void OpenDetail();
    // Function uses of the detail's stepping ("详细信息").
    void SetUseLogger(std::function<void(const CString&)> logger) { m_logUse = std::move(logger); }

private:
    std::vector<uikit::GridRow*> m_loaded;
    std::function<void(const CString&)> m_logUse;
};

// "详细信息" (28003): one record, stepping by load index.
class CDetailDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 28003;
    static constexpr int IDC_USER = 28021, IDC_TIME = 28022, IDC_FUNCTION = 28023, IDC_DESC = 28019;
    static constexpr int IDC_PREVIOUS = 28016, IDC_NEXT = 28017, IDC_CLOSE = 28018;
    CDetailDlg(const CLogGrid& grid, int index, DetailRecord record, std::function<void(const CString&)> logUse);

    uikit::StaticText& User() { return m_user; }
    uikit::StaticText& Time() { return m_time; }
    uikit::StaticText& Function() { return m_function; }
    uikit::Edit& Description() { return m_desc; }
    uikit::Button& Previous() { return m_previous; }
    uikit::Button& Next() { return m_next; }
    int GetIndex() const { return m_index; }

protected:
    bool OnInitDialog() override;

private:
    void Show();
    void Step(int by);
    const CLogGrid& m_grid;
    int m_index;
    DetailRecord m_record;
    std::function<void(const CString&)> m_logUse;
    uikit::StaticText m_userLabel, m_timeLabel, m_functionLabel, m_descLabel;
    uikit::StaticText m_user, m_time, m_function;
    uikit::Edit m_desc;
    uikit::Button m_previous, m_next, m_close;
};

// The search box: the grey cue "用户/功能/工程" while empty and unfocused.
class CSearchEdit : public uikit::Edit {
public:
    static constexpr const wchar_t* kCue = L"用户/功能/工程";
    explicit CSearchEdit(int id);
};

void Warn(const CString& text);

}  // namespace ActionLog
