/*
 * Keeps the user's choice of visible columns per report and lets them edit it in a dialog.
 * SelectReport takes the key and captions from the catalogue and loads the stored choices once
 * into m_cache; IsColumnShown answers from the entry for m_key, so a report has to be selected
 * before its handlers ask. EditColumns passes a copy to the dialog and, after OK, updates both the
 * cache and the profile file. The dialog builds one check box per caption and sizes itself to fit
 * them.
 */
#include "Report/ReportColumnSetting.h"

#include <algorithm>

#include "Report/DataTransfer.h"
#include "Report/ReportColumnCatalog.h"
#include "Report/ReportRights.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Fitting.h"

namespace {

std::unique_ptr<CReportSettingMng> g_settings;
constexpr int kProfileBuffer = 260;

// The window's geometry as the design gives it, in pixels: as high as its boxes' rows and a band for the
// frame's edges and the buttons; the frame (group box) from kSettingGroupLeft, kSettingGroupTop to kSettingGroupFromRight and
// kSettingGroupAboveBottom inside the window's edges; the buttons under it, kSettingButtonInset in from its sides; the
// check boxes one a row, kRowPitch apart. A caption longer than its box widens the box and the window
// (the design's width a floor), so no caption is cut.
constexpr int kRowPitch = 24;
constexpr int kHeightBesideRows = 105;
constexpr int kSettingGroupLeft = 10;
constexpr int kSettingGroupTop = 4;
constexpr int kSettingGroupFromRight = 16;
constexpr int kSettingGroupAboveBottom = 80;
constexpr int kSettingButtonInset = 10;
constexpr int kSettingButtonWidth = 70;
constexpr int kSettingButtonBelowGroup = 10;
constexpr int kSettingButtonHeight = 25;
constexpr int kBoxLeft = 30;
constexpr int kBoxTop = 20;
constexpr int kBoxWidth = 130;
constexpr int kBoxHeight = 22;

}  // namespace

IReportColumnSetting* GetReportColumnSetting()
{
    if (!g_settings) g_settings = std::make_unique<CReportSettingMng>();
    return g_settings.get();
}

// Destroys the catalogue as well, through the manager's destructor. Pointers obtained earlier from
// either getter are invalid afterwards.
void ReleaseReportColumnSetting() { g_settings.reset(); }

// Works on its own copy of the settings, so nothing reaches the caller's list unless it reads
// GetSettings after OK.
CReportSettingDlg::CReportSettingDlg(ColumnSettings settings)
    : uikit::Dialog(IDD, L"显示设置"), m_settings(std::move(settings))
{
    // The frame around the check boxes, made first so that it stands behind them.
    m_group = std::make_unique<uikit::GroupBox>(IDC_GROUP);
    m_group->Create(this);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_ok->Create(this);
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    m_cancel->Create(this);
    // Box i belongs to setting i and takes the id kFirstBoxId + i, so the ids above the first must
    // stay free for as many captions as a report can have.
    for (size_t i = 0; i < m_settings.size(); ++i) {
        auto box = std::make_unique<uikit::CheckBox>(kFirstBoxId + static_cast<int>(i), m_settings[i].caption);
        box->SetCheck(m_settings[i].shown ? 1 : 0);
        box->Create(this);
        m_boxes.push_back(std::move(box));
    }
}

bool CReportSettingDlg::OnInitDialog()
{
    int boxWidth = kBoxWidth;
    // One width for all boxes, set by the longest caption and never below the design's 130, so
    // their edges line up.
    for (const auto& box : m_boxes) boxWidth = std::max(boxWidth, uikit::FittingSizeOf(*box).cx);
    const uikit::Rect window = GetWindowRect();
    // The window grows by as much as the boxes exceed their design width: a caption needing 160
    // asks for kWidth + 30. A window that is already wider keeps its width.
    const int width = std::max(window.Width() > 0 ? window.Width() : kWidth, kWidth + boxWidth - kBoxWidth);
    // Ten captions give 10 * 24 + 105 = 345. The frame then ends at 265 and the last box at 20 + 9
    // * 24 + 22 = 258; this gap of 7 stays the same for any number of rows, because both grow by
    // kRowPitch.
    const int height = static_cast<int>(m_settings.size()) * kRowPitch + kHeightBesideRows;
    SetInitialSize(uikit::Size{width, height});
    MoveWindow(uikit::Rect{window.left, window.top, window.left + width, window.top + height});
    const uikit::Rect group{kSettingGroupLeft, kSettingGroupTop, width - kSettingGroupFromRight,
                            height - kSettingGroupAboveBottom};
    m_group->MoveWindow(group);
    const int buttonTop = group.bottom + kSettingButtonBelowGroup;
    const int okLeft = group.left + kSettingButtonInset, cancelRight = group.right - kSettingButtonInset;
    m_ok->MoveWindow(uikit::Rect{okLeft, buttonTop, okLeft + kSettingButtonWidth, buttonTop + kSettingButtonHeight});
    m_cancel->MoveWindow(
        uikit::Rect{cancelRight - kSettingButtonWidth, buttonTop, cancelRight, buttonTop + kSettingButtonHeight});
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const int top = kBoxTop + kRowPitch * static_cast<int>(i);
        m_boxes[i]->MoveWindow(uikit::Rect{kBoxLeft, top, kBoxLeft + boxWidth, top + kBoxHeight});
    }
    return true;
}

// The list is rebuilt from the boxes, captions included, in the same order. Cancel does not come
// through here, so m_settings then still holds what the dialog was given.
void CReportSettingDlg::OnOK()
{
    m_settings.clear();
    for (const auto& box : m_boxes) m_settings.push_back(ColumnSetting{box->GetWindowText(), box->GetCheck() == 1});
    EndDialog(uikit::IDOK);
}

// Creating the catalogue here and releasing it in the destructor ties its lifetime to this
// manager.
CReportSettingMng::CReportSettingMng() : m_file(GetWaypoints()->GetReportSettingFile()) { GetReportColumnCatalog(); }

CReportSettingMng::~CReportSettingMng() { ReleaseReportColumnCatalog(); }

const ColumnSettings& CReportSettingMng::GetCurrent() const
{
    // Static because a reference is returned: it has to outlive the call when no report has been
    // loaded yet.
    static const ColumnSettings none;
    auto it = m_cache.find(m_key);
    return it == m_cache.end() ? none : it->second;
}

void CReportSettingMng::SelectReport(int tableKind, int analyseType, int single)
{
    CReportColumnCatalog* catalog = GetReportColumnCatalog();
    catalog->SetReport(tableKind, analyseType, single);
    catalog->GetColumns(m_key, m_captions);
    // The file is read once per key; after that the cache is the truth, and EditColumns keeps it
    // in step with the file.
    if (m_cache.count(m_key)) return;
    ColumnSettings list;
    for (const CString& caption : m_captions) {
        const CString value = os::GetPrivateProfileString(m_key, caption, L"", m_file, kProfileBuffer);
        // An empty value or 1 means shown and anything else hidden, so a column without a stored
        // choice starts out visible.
        list.push_back(ColumnSetting{caption, value.IsEmpty() || value == L"1"});
    }
    m_cache[m_key] = std::move(list);
}

bool CReportSettingMng::IsColumnShown(const CString& caption)
{
    for (const ColumnSetting& s : GetCurrent())
        if (s.caption == caption) return s.shown;
    // Reached for captions outside the current list, such as price captions that the catalogue
    // removed. Those are hidden without the right, while any other unlisted caption counts as
    // shown.
    if (ReportRights::HoldsPriceRight()) return true;
    return !CReportColumnCatalog::IsPriceColumn(caption);
}

bool CReportSettingMng::EditColumns()
{
    CDataTransfer* data = GetDataTransfer();
    // Selected afresh because m_key may still point to another report; this also makes sure that
    // the cache entry edited below exists.
    SelectReport(data->GetTableKind(), data->GetAnalyseType(), data->IsSingle());
    CReportSettingDlg dialog(GetCurrent());
    if (dialog.DoModal() != uikit::IDOK) return false;
    ColumnSettings& current = m_cache[m_key];
    for (const ColumnSetting& edited : dialog.GetSettings()) {
        for (ColumnSetting& s : current) {
            // Matched by caption rather than by position, so the two lists need not be in the same
            // order.
            if (s.caption != edited.caption) continue;
            s.shown = edited.shown;
            break;
        }
        // Clears a read-only attribute first, since the write would otherwise fail and the choice
        // would last only as long as the cache.
        os::SetFileAttributes(m_file, os::kAttrNormal);
        os::WritePrivateProfileString(m_key, edited.caption, edited.shown ? L"1" : L"0", m_file);
    }
    return true;
}
