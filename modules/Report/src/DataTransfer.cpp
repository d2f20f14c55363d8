/*
 * Holds the data of the current analysis report and moves it between the analyzer, the saved files
 * and the report's column settings. FetchData fills it from a running analysis; LoadLastReport and
 * LoadAnalysis fill it from storage and set the mode to 1 instead of 0. CopyTo and CopyFrom are
 * the one path between the members and the stored record, shared by the last-report file and the
 * named analyses. Column titles and their order come from CChartDataTransfer and depend on the
 * attributes and time range that FetchData reads first.
 */
#include "Report/DataTransfer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Analyzer/Analyzer.h"
#include "CommonKit/LogRecord.h"
#include "Report/AnalysisFiles.h"
#include "Report/ChartDataTransfer.h"
#include "Report/ReportColumnSetting.h"
#include "Reservoir/IProjMng.h"
#include "TextArchive/TextArchive.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace {
std::unique_ptr<CDataTransfer> g_transfer;
}

CDataTransfer* GetDataTransfer()
{
    if (!g_transfer) g_transfer = std::make_unique<CDataTransfer>();
    return g_transfer.get();
}

// Destroying the object also releases the column settings through its destructor, so pointers to
// either must not be kept past this call.
void ReleaseDataTransfer() { g_transfer.reset(); }

CDataTransfer::CDataTransfer()
{
    Clear();
    GetReportColumnSetting();
}

CDataTransfer::~CDataTransfer() { ReleaseReportColumnSetting(); }

// The column settings are chosen by table kind, analysis type and the single flag together, so a
// change of kind has to select them again.
void CDataTransfer::SetTableKind(int kind)
{
    m_tableKind = kind;
    GetReportColumnSetting()->SelectReport(m_tableKind, m_analyseType, m_single);
}

// Resets the report and its heading but leaves m_rebarWidth alone; LoadAnalysis counts on that to
// carry the width over.
void CDataTransfer::Clear()
{
    m_mode = 0;
    m_tableKind = 0;
    m_single = 0;
    m_analyseType = 0;
    m_title.Empty();
    m_desc.Empty();
    m_savedName.Empty();
    m_data.Clear();
}

namespace {

CString WithoutModelWord(CString name)
{
    name.Replace(L"模型", L"");
    return name;
}

// Gives the time key: 12$SLMD becomes SLMD, and a mark without '$' is returned whole.
CString ColumnKeyOf(const CString& mark)
{
    const int dollar = mark.Find(L'$');
    return dollar < 0 ? mark : mark.Mid(dollar + 1);
}

}  // namespace

// Uses m_attributes and m_timeRange, so both must be set before a title is made; FetchData does so
// ahead of BuildProjectList and WarnProcessing.
CString CDataTransfer::ColumnTitle(const CString& columnKey, const CString& name, const CString& firstText) const
{
    return CChartDataTransfer::MakeTimeLabel(columnKey, name, firstText, m_attributes, m_timeRange);
}

int CDataTransfer::RankOf(const CString& columnKey) const
{
    return CChartDataTransfer::TimeRank(std::wstring(columnKey.GetString()), m_attributes);
}

// Appends to ProjectList without emptying it, so Clear must have run before. Entries are collected
// per unit, sorted within the unit and then joined in ascending order of group number: 7$X_Fact,
// 3$X_Plan, 7$X_Plan come out as 3$X_Plan, 7$X_Plan, 7$X_Fact.
void CDataTransfer::BuildProjectList(const std::vector<TavrelKVX_DA::ProjectEntry>& entries)
{
    IProjMng* projects = GetProjMngObj();
    std::map<int, ProjStructList> groups;
    for (const TavrelKVX_DA::ProjectEntry& e : entries) {
        CString text;
        int group = 0, sort = 0;
        if (m_analyseType == kAnalyseZjqd || m_analyseType == kAnalyseZjde || m_analyseType == kAnalyseZjxhl) {
            const int dollar = e.key.Find(L'$');
            // kAnalyseZjxhl keys may carry a part after '$' that is not used for the lookup; the
            // other two kinds are looked up by the full key.
            const CString key = m_analyseType == kAnalyseZjxhl && dollar >= 0 ? e.key.Left(dollar) : e.key;
            ZjModelRefRecord found;
            // An entry that is not found stays in the list with an empty name, in group 0 with
            // sort number 0.
            if (projects && projects->FindZjUnitRecord(key, found)) {
                text = found.strProjName;
                group = found.nProxyId;
                sort = found.nSeq;
            }
        } else {
            const int dollar = e.key.Find(L'$');
            const CString id = dollar < 0 ? CString() : e.key.Left(dollar);
            // The number before '$' serves both as group and as lookup id; without a '$' the empty
            // text converts to 0.
            group = static_cast<int>(std::wcstol(id.GetString(), nullptr, 10));
            UnitModelRefRecord found;
            if (projects) projects->FindSLUnitModel(group, found);
            text = ColumnTitle(ColumnKeyOf(e.key), WithoutModelWord(found.strModelName), found.strItemName);
        }
        ProjStruct p;
        p.ProjMark = e.key;
        p.ProjName = text;
        // A project still being processed is listed with price 0, whatever total the entry
        // carries.
        p.ProjPrice = e.processing ? 0 : e.totalPrice;
        p.nSort = sort;
        p.bProcessing = e.processing;
        groups[group].push_back(p);
    }
    for (auto& [id, list] : groups) {
        std::stable_sort(list.begin(), list.end(), [this](const ProjStruct& a, const ProjStruct& b) {
            // The stored sequence decides first and time breaks ties. Outside the three Zj kinds
            // each nSort is 0, so there the time rank alone sets the order.
            if (a.nSort != b.nSort) return a.nSort < b.nSort;
            return RankOf(ColumnKeyOf(a.ProjMark)) < RankOf(ColumnKeyOf(b.ProjMark));
        });
        m_data.ProjectList.insert(m_data.ProjectList.end(), list.begin(), list.end());
    }
}

void CDataTransfer::FetchData()
{
    TavrelKVX_DA::IReportData* report = TavrelKVX_DA::GetReportData();
    // These checks stand before Clear, so a report already held survives when there is nothing to
    // fetch from.
    if (!report || !GetProjMngExtInterface()) return;
    Clear();
    m_mode = 0;
    m_tableKind = 0;
    m_analyseType = report->GetAnalyseType();
    // Type 0 ends here with the old report already cleared.
    if (m_analyseType == 0) return;
    CString start, end;
    report->GetTimeRange(start, end);
    // Both ends must be given to count as a range. The flag also decides whether attribute titles
    // get their plan or actual time line.
    m_timeRange = !start.IsEmpty() && !end.IsEmpty();
    if (m_timeRange) m_desc = L"时间：" + start + L"～" + end;
    m_attributes = CChartDataTransfer::LoadAttrTitles();
    std::vector<TavrelKVX_DA::ProjectEntry> entries;
    report->GetProjects(entries);
    switch (m_analyseType) {
    case kAnalyseZjqd:
    case kAnalyseZjde:
        BuildProjectList(entries);
        report->GetLines(m_data.RowList, m_data.LineValue);
        report->GetLineFunds(m_data.RowFund);
        report->GetUnitProjFunds(m_data.ProjectFund);
        break;
    // The two steel kinds fill their own tables and build no project list; their entries serve
    // only for the single flag and the processing warning. They are also the kinds for which the
    // rebar column width is fetched.
    case kAnalyseGjWeight:
        m_rebarWidth = report->GetContrastColumnWidth();
        report->GetSteelSummary(m_data.SteelSummaryData);
        report->GetSteelSummarySum(m_data.SteelSummarySumData);
        report->GetSteelContrast(m_data.SteelContrastData);
        break;
    case kAnalyseGjJoint:
        m_rebarWidth = report->GetContrastColumnWidth();
        report->GetSteelJointSummary(m_data.SteelJointSummaryData);
        report->GetSteelJointContrast(m_data.SteelJointContrastData);
        break;
    case kAnalyseAzxhl:
        BuildProjectList(entries);
        report->GetAZConsumption(m_data.AZConsumptionData);
        break;
    case kAnalyseAzAnnex:
        BuildProjectList(entries);
        report->GetAZAnnex(m_data.AZAnnexData);
        break;
    case kAnalyseAzShigh:
        BuildProjectList(entries);
        // Shares the container of the kAnalyseAzxhl case, so the analysis type tells which of the
        // two contents it holds.
        report->GetAZSHigh(m_data.AZConsumptionData);
        break;
    default:
        BuildProjectList(entries);
        report->GetLines(m_data.RowList, m_data.LineValue);
        break;
    }
    m_single = entries.size() == 1 ? 1 : 0;
    // Comes after the single flag is set, because that flag takes part in choosing the columns.
    GetReportColumnSetting()->SelectReport(m_tableKind, m_analyseType, m_single);
    m_extra.clear();
    TavrelKVX_DA::GetReportDataEx()->GetExtraList(m_extra);
    WarnProcessing(entries);
}

// Gathers the names of unfinished projects into one message, separated by semicolons. Each such
// entry adds at least its semicolon, so the message appears even if a title comes out empty; with
// no unfinished project nothing is shown.
void CDataTransfer::WarnProcessing(const std::vector<TavrelKVX_DA::ProjectEntry>& entries)
{
    CString list;
    IProjMng* projects = GetProjMngObj();
    for (const TavrelKVX_DA::ProjectEntry& e : entries) {
        if (!e.processing) continue;
        UnitModelRefRecord found;
        if (projects)
            projects->FindSLUnitModel(static_cast<int>(std::wcstol(e.unitProjId.GetString(), nullptr, 10)), found);
        list += ColumnTitle(e.columnKey, WithoutModelWord(found.strModelName), found.strItemName) + L";";
    }
    if (!list.IsEmpty())
        uikit::MessageBox(L"以下工程正在处理中\n" + list, CString(), uikit::MB_OK | uikit::MB_ICONWARNING);
}

// Overwrites whatever the caller passes in, then sums each price field over the projects. Without
// projects the result is a row of zeros titled 合计.
void CDataTransfer::GetFundTotal(TavrelKVX_DA::UnitProjFund& total) const
{
    total.UnitProjKey.Empty();
    total.UnitProjName = L"合计";
    total.SumPrice = total.RgfPrice = total.ClfPrice = total.JxfPrice = total.GlfPrice = total.LrfPrice =
        total.SjfPrice = 0;
    for (const TavrelKVX_DA::UnitProjFund& f : m_data.ProjectFund) {
        total.SumPrice += f.SumPrice;
        total.RgfPrice += f.RgfPrice;
        total.ClfPrice += f.ClfPrice;
        total.JxfPrice += f.JxfPrice;
        total.GlfPrice += f.GlfPrice;
        total.LrfPrice += f.LrfPrice;
        total.SjfPrice += f.SjfPrice;
    }
}

void CDataTransfer::CopyTo(CReportDataSerialization& record) const
{
    const int mode = m_mode;
    const int single = m_single;
    // The report data is assigned first and the descriptive fields are set afterwards, so the
    // current members have the last word over anything the assignment brings.
    record = m_data;
    record.reportType = m_tableKind;
    record.analyseType = m_analyseType;
    record.reportMode = mode;
    record.reportSingle = single;
    record.title = m_title;
    record.desc = m_desc;
    record.SetRebarColumnWidth(m_rebarWidth);
}

// The stored mode is not taken back: m_mode keeps what the loading method set. Callers run Clear
// beforehand, so m_savedName is not left over from another report.
void CDataTransfer::CopyFrom(const CReportDataSerialization& record)
{
    m_data = record;
    m_tableKind = record.reportType;
    m_analyseType = record.analyseType;
    m_single = record.reportSingle;
    m_title = record.title;
    m_desc = record.desc;
    m_rebarWidth = record.GetRebarColumnWidth();
}

CString CDataTransfer::LastReportPath() { return GetWaypoints()->GetUserDataDir() + kLastReportFile; }

void CDataTransfer::SaveLastReport()
{
    CReportDataSerialization record;
    CopyTo(record);
    std::string text;
    TextArchive::ArchiveError error;
    // The whole archive first, then one write that replaces the old file only once it is complete:
    // a half-written file would read as damaged at the next start.
    if (!TextArchive::SaveToWideText(record, text, &error) || !os::WriteFile(LastReportPath(), text)) {
        TKVX_TOOLBOX::WriteLogRecord(L"保存报表失败: " + LastReportPath());
        uikit::MessageBox(L"保存报表失败!", CString(), uikit::MB_OK);
    }
}

// A missing file is no error and leaves an empty report in mode 1. An unreadable one is logged
// without a message box.
void CDataTransfer::LoadLastReport()
{
    Clear();
    m_mode = 1;
    std::string bytes;
    if (!os::ReadFile(LastReportPath(), bytes)) return;
    CReportDataSerialization record;
    // The width a record without one keeps (a stored version 0 has none).
    record.SetRebarColumnWidth(0);
    TextArchive::ArchiveError error;
    if (!TextArchive::LoadFromWideText(bytes, record, &error)) {
        TKVX_TOOLBOX::WriteLogRecord(L"报表文件无法读取: " + LastReportPath());
        return;
    }
    // Reached only after a complete read, so a partly filled record does not get into the members.
    CopyFrom(record);
}

// Writes straight into the history object's own record and hands the result of Save back, leaving
// it to the caller to report a failure.
bool CDataTransfer::SaveAnalysis(const CString& name)
{
    CAnalyseHistory history;
    CopyTo(history.Data());
    return history.Save(name);
}

void CDataTransfer::LoadAnalysis(const CString& name)
{
    Clear();
    // Set after Clear, which would otherwise empty the name again.
    m_savedName = name;
    m_mode = 1;
    CAnalyseHistory history;
    history.Load(name);
    const double width = m_rebarWidth;
    CopyFrom(history.Data());
    // The width is not part of a saved analysis; the single flag stored with it stays (the analysis
    // run last may be another one).
    m_rebarWidth = width;
    // Uses the type, kind and single flag that CopyFrom has just restored, so it has to stay
    // behind it.
    GetReportColumnSetting()->SelectReport(m_tableKind, m_analyseType, m_single);
}
