#include "Report/DataTransfer.h"

#include <memory>

#include "CommonKit/LogRecord.h"
#include "Report/AnalysisFiles.h"
#include "Report/ReportColumnSetting.h"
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

void ReleaseDataTransfer()
{
    g_transfer.reset();
}

CDataTransfer::CDataTransfer()
{
    Clear();
    GetReportColumnSetting();
}

CDataTransfer::~CDataTransfer()
{
    ReleaseReportColumnSetting();
}

void CDataTransfer::SetTableKind(int kind)
{
    m_tableKind = kind;
    GetReportColumnSetting()->SelectReport(m_tableKind, m_analyseType, m_single);
}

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

void CDataTransfer::FetchData()
{
    // The analysis library's report side is not there yet: nothing to fetch, nothing changes.
}

void CDataTransfer::GetFundTotal(TavrelKVX_DA::UnitProjFund& total) const
{
    total.UnitProjKey.Empty();
    total.UnitProjName = L"合计";
    total.SumPrice = total.RgfPrice = total.ClfPrice = total.JxfPrice = total.GlfPrice = total.LrfPrice = total.SjfPrice = 0;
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
    record = m_data;
    record.reportType = m_tableKind;
    record.analyseType = m_analyseType;
    record.reportMode = mode;
    record.reportSingle = single;
    record.title = m_title;
    record.desc = m_desc;
    record.SetRebarColumnWidth(m_rebarWidth);
}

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

CString CDataTransfer::LastReportPath()
{
    return GetWaypoints()->GetUserDataDir() + kLastReportFile;
}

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
    CopyFrom(record);
}

bool CDataTransfer::SaveAnalysis(const CString& name)
{
    CAnalyseHistory history;
    CopyTo(history.Data());
    return history.Save(name);
}

void CDataTransfer::LoadAnalysis(const CString& name)
{
    Clear();
    m_savedName = name;
    m_mode = 1;
    CAnalyseHistory history;
    history.Load(name);
    const double width = m_rebarWidth;
    CopyFrom(history.Data());
    // The width is not part of a saved analysis; the single flag stored with it stays (the analysis
    // run last may be another one).
    m_rebarWidth = width;
    GetReportColumnSetting()->SelectReport(m_tableKind, m_analyseType, m_single);
}
