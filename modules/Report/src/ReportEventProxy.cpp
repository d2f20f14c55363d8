/*
 * Turns the analysis type and table kind into a report number, the number into a handler object,
 * and passes the engine's events on to that handler. OnEvent1 makes the choice, so it has to come
 * before the others; until it has run they are dropped. Handlers are kept by number and reused
 * when the same number comes round again. The template file is chosen from the same pair of values
 * but independently of the number.
 */
#include "Report/ReportEvent.h"

#include "Report/DataTransfer.h"
#include "Report/REAZReports.h"
#include "Report/REBefore.h"
#include "Report/RECommonQDDE.h"
#include "Report/RESteelReports.h"
#include "Report/REZJDetail.h"

// A result of 0 means the pair has no number, and CreateReportEvent then falls to its default.
// Example: kAnalyseGjWeight with kTableFund gives 2, while kAnalyseGjJoint with kTableFund gives
// 0. From kAnalyseTjqd down the table kind plays no part.
int ReportTypeOf(int analyseType, int tableKind)
{
    switch (analyseType) {
    case kAnalyseZjqd:
    case kAnalyseZjde:
        if (tableKind == kTableContrast || tableKind == kTableSummary) return 14;
        return tableKind == kTableFund ? 15 : 0;
    case kAnalyseGjWeight:
        if (tableKind == kTableContrast) return 4;
        if (tableKind == kTableSummary) return 1;
        return tableKind == kTableFund ? 2 : 0;
    case kAnalyseGjJoint:
        if (tableKind == kTableContrast) return 5;
        return tableKind == kTableSummary ? 3 : 0;
    case kAnalyseTjqd: return 12;
    case kAnalyseTjde: return 13;
    case kAnalyseGjqd: return 6;
    case kAnalyseGjde: return 7;
    case kAnalyseAzqd: return 8;
    case kAnalyseAzde: return 9;
    case kAnalyseAzxhl:
    case kAnalyseAzShigh: return 10;
    case kAnalyseAzAnnex: return 11;
    default: return 0;  // 3, 6 and anything outside 1-15
    }
}

// Gives the bare file name; LoadTemplate puts the folder in front. A pair without a return of its
// own, such as kAnalyseGjJoint with kTableFund, drops out of the branches to the common template.
CString ReportTemplateOf(int analyseType, int tableKind)
{
    if (analyseType == kAnalyseGjWeight) {
        if (tableKind == kTableContrast) return L"钢筋对比表.grf";
        if (tableKind == kTableSummary) return L"钢筋汇总表.grf";
        if (tableKind == kTableFund) return L"钢筋汇总表规格.grf";
    } else if (analyseType == kAnalyseGjJoint) {
        if (tableKind == kTableContrast) return L"钢筋接头对比表.grf";
        if (tableKind == kTableSummary) return L"钢筋接头汇总表.grf";
    }
    return L"统计分析.grf";
}

// Never returns null: a number without a case gets a CREBefore. Numbers that share a class still
// get an object each, because the proxy stores handlers by number.
std::unique_ptr<IReportEvent> CreateReportEvent(int reportType)
{
    switch (reportType) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14: return std::make_unique<CRECommonQDDE>();
    case 1:
    case 2: return std::make_unique<CRESteelSummary>();
    case 3: return std::make_unique<CRESteelJointSummary>();
    case 4: return std::make_unique<CRESteelContrast>();
    case 5: return std::make_unique<CRESteelJointContrast>();
    case 15: return std::make_unique<CREZJDetail>();
    case 10: return std::make_unique<CREAZConsumption>();
    case 11: return std::make_unique<CREAZAnnex>();
    default: return std::make_unique<CREBefore>();
    }
}

CReportEventProxy::CReportEventProxy() = default;
CReportEventProxy::~CReportEventProxy() = default;

// Null means no handler was made for this number yet. The map keeps ownership of what is returned.
IReportEvent* CReportEventProxy::Find(int reportType) const
{
    auto it = m_events.find(reportType);
    return it == m_events.end() ? nullptr : it->second.get();
}

void CReportEventProxy::OnEvent1()
{
    CDataTransfer* data = GetDataTransfer();
    const int type = ReportTypeOf(data->GetAnalyseType(), data->GetTableKind());
    m_current = Find(type);
    if (!m_current) {
        std::unique_ptr<IReportEvent> made = CreateReportEvent(type);
        // Only a new handler is given the report; one found in the map goes straight to
        // OnInitialize.
        made->OnEvent5(m_report);
        // Taken before the move below empties made; the object itself stays where it is, so the
        // pointer remains good.
        m_current = made.get();
        m_events[type] = std::move(made);
    }
    m_current->OnInitialize();
}

void CReportEventProxy::OnEvent2()
{
    if (m_current) m_current->OnFetchRecord();
}

void CReportEventProxy::OnEvent20(const report::Object& object)
{
    if (m_current) m_current->OnEvent4(object);
}

void CReportEventProxy::OnEvent23(const report::Object& object)
{
    if (m_current) m_current->OnSectionFormat(object);
}

void CReportEventProxy::OnEvent24(const report::Object& first, const report::Object& second, int a, int b, int c, int d)
{
    if (m_current) m_current->OnEvent3(first, second, a, b, c, d);
}
