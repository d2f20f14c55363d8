#include "Report/ReportColumnSetting.h"

#include "Report/DataTransfer.h"
#include "Report/ReportColumnCatalog.h"
#include "Report/ReportRights.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace {

std::unique_ptr<CReportSettingMng> g_settings;
constexpr int kRowPitch = 24;
constexpr int kProfileBuffer = 260;

}  // namespace

IReportColumnSetting* GetReportColumnSetting()
{
    if (!g_settings) g_settings = std::make_unique<CReportSettingMng>();
    return g_settings.get();
}

void ReleaseReportColumnSetting() { g_settings.reset(); }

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
    for (size_t i = 0; i < m_settings.size(); ++i) {
        auto box = std::make_unique<uikit::CheckBox>(kFirstBoxId + static_cast<int>(i), m_settings[i].caption);
        box->SetCheck(m_settings[i].shown ? 1 : 0);
        box->Create(this);
        m_boxes.push_back(std::move(box));
    }
}

bool CReportSettingDlg::OnInitDialog()
{
    const uikit::Rect window = GetWindowRect();
    const int width = window.Width() > 0 ? window.Width() : kWidth;
    const int height = static_cast<int>(m_settings.size()) * kRowPitch + 105;
    SetInitialSize(uikit::Size{width, height});
    MoveWindow(uikit::Rect{window.left, window.top, window.left + width, window.top + height});
    const uikit::Rect group{10, 4, width - 16, height - 80};
    m_group->MoveWindow(group);
    m_ok->MoveWindow(uikit::Rect{group.left + 10, group.bottom + 10, group.left + 80, group.bottom + 35});
    m_cancel->MoveWindow(uikit::Rect{group.right - 80, group.bottom + 10, group.right - 10, group.bottom + 35});
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const int top = 20 + kRowPitch * static_cast<int>(i);
        m_boxes[i]->MoveWindow(uikit::Rect{30, top, 160, top + 22});
    }
    return true;
}

void CReportSettingDlg::OnOK()
{
    m_settings.clear();
    for (const auto& box : m_boxes) m_settings.push_back(ColumnSetting{box->GetWindowText(), box->GetCheck() == 1});
    EndDialog(uikit::IDOK);
}

CReportSettingMng::CReportSettingMng() : m_file(GetWaypoints()->GetReportSettingFile()) { GetReportColumnCatalog(); }

CReportSettingMng::~CReportSettingMng() { ReleaseReportColumnCatalog(); }

const ColumnSettings& CReportSettingMng::GetCurrent() const
{
    static const ColumnSettings none;
    auto it = m_cache.find(m_key);
    return it == m_cache.end() ? none : it->second;
}

void CReportSettingMng::SelectReport(int tableKind, int analyseType, int single)
{
    CReportColumnCatalog* catalog = GetReportColumnCatalog();
    catalog->SetReport(tableKind, analyseType, single);
    catalog->GetColumns(m_key, m_captions);
    if (m_cache.count(m_key)) return;
    ColumnSettings list;
    for (const CString& caption : m_captions) {
        const CString value = os::GetPrivateProfileString(m_key, caption, L"", m_file, kProfileBuffer);
        list.push_back(ColumnSetting{caption, value.IsEmpty() || value == L"1"});
    }
    m_cache[m_key] = std::move(list);
}

bool CReportSettingMng::IsColumnShown(const CString& caption)
{
    for (const ColumnSetting& s : GetCurrent())
        if (s.caption == caption) return s.shown;
    if (ReportRights::HoldsPriceRight()) return true;
    return !CReportColumnCatalog::IsPriceColumn(caption);
}

bool CReportSettingMng::EditColumns()
{
    CDataTransfer* data = GetDataTransfer();
    SelectReport(data->GetTableKind(), data->GetAnalyseType(), data->IsSingle());
    CReportSettingDlg dialog(GetCurrent());
    if (dialog.DoModal() != uikit::IDOK) return false;
    ColumnSettings& current = m_cache[m_key];
    for (const ColumnSetting& edited : dialog.GetSettings()) {
        for (ColumnSetting& s : current) {
            if (s.caption != edited.caption) continue;
            s.shown = edited.shown;
            break;
        }
        os::SetFileAttributes(m_file, os::kAttrNormal);
        os::WritePrivateProfileString(m_key, edited.caption, edited.shown ? L"1" : L"0", m_file);
    }
    return true;
}
