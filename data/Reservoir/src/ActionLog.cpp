#include "ActionLog.h"

#include "CommonKit/LogRecord.h"
#include "GetWebServ.h"
#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;

namespace {

constexpr const wchar_t* kCostProject = L"造价工程";
constexpr const wchar_t* kDash = L"—";
constexpr const wchar_t* kFuncAnalysis = L"资源分析";
constexpr const wchar_t* kFuncImport = L"数据导入";
constexpr const wchar_t* kFuncOperate = L"施工管理(操作)";
constexpr const wchar_t* kFuncView = L"施工管理(查看)";
constexpr const wchar_t* kProjectMark = L"(项目)";

StOperLogInParam Entry(const CString& strFuncName, int nFlag, const CString& strDesc,
                       std::vector<std::pair<int, int>> vecPairs)
{
    StOperLogInParam entry;
    entry.vecDeptProj = std::move(vecPairs);
    entry.strFuncName = strFuncName;
    entry.nOperType = nFlag;
    entry.strOperDesc = strDesc;
    return entry;
}

// Entries about cost projects carry flag 0, all others 1.
int FlagOf(const CString& strProjType) { return strProjType == kCostProject ? 0 : 1; }

}  // namespace

CActionLog::CActionLog() = default;

CActionLog::~CActionLog() = default;

CString CActionLog::DisciplineWord(const CString& strProjType)
{
    if (m_disciplineWords.empty())
        m_disciplineWords = {
            {L"造价工程", L"造价"}, {L"土建预算", L"土建"}, {L"钢筋预算", L"钢筋"}, {L"安装预算", L"安装"}};
    auto it = m_disciplineWords.find(strProjType);
    return it == m_disciplineWords.end() ? CString() : it->second;
}

// The registry sets the sources when it builds the log; a log without them cannot word the entries
// that need them and does not send those.
bool CActionLog::HaveSources()
{
    if (m_sources) return true;
    TKVX_TOOLBOX::WriteLogRecord(
        L"ActionLog: entry not sent: no unit models, unit projects, attribute nick names or "
        L"project names to word it with");
    return false;
}

bool CActionLog::Send(const StOperLogInParam& entry)
{
    IServiceCore* broker = GetServiceBroker();
    ns::IWebServGrp* group = broker ? broker->GetWebServGrp(ns::kServGrpAddOperLog) : nullptr;
    ns::IWebServ* serv = group ? group->GetServ(entry.strFuncName) : nullptr;
    auto* in = serv ? dynamic_cast<ns::IWSInAddOperLog*>(serv->GetInput()) : nullptr;
    if (!in) return false;
    in->SetLogInfo(entry);
    if (serv->Run() == 0) return false;
    auto* out = dynamic_cast<ns::IWSOutAddOperLog*>(serv->GetOutput());
    return out && out->GetResult();
}

bool CActionLog::AddOperLogByProjList(const CString& strDesc, const std::vector<int>& vecProxyIds)
{
    if (!HaveSources()) return false;
    std::vector<std::pair<int, int>> pairs;
    for (int nProxyId : vecProxyIds) {
        int nDeptId = 0;
        CString strModelType;
        if (m_sources->FindUnitModel(nProxyId, nDeptId, strModelType)) pairs.emplace_back(nDeptId, nProxyId);
    }
    return Send(Entry(kFuncAnalysis, 1, strDesc, std::move(pairs)));
}

bool CActionLog::AddOperLogByProjIds(const CString& strDesc, const std::vector<std::pair<int, int>>& vecPairs)
{
    return Send(Entry(kFuncAnalysis, 0, strDesc, vecPairs));
}

bool CActionLog::DescribeModel(int nProxyId, const CString& strTail, StOperLogInParam& entry)
{
    int nDeptId = 0;
    CString strModelType, strName, strProjType;
    if (!HaveSources() || !m_sources->FindUnitModel(nProxyId, nDeptId, strModelType)) return false;
    if (!m_sources->FindProcessedUnitProj(nProxyId, strName, strProjType)) return false;
    entry.strOperDesc =
        DisciplineWord(strProjType) + kDash + strName + L"(" + m_sources->ModelTypeName(strModelType) + strTail + L")";
    entry.vecDeptProj = {{nDeptId, nProxyId}};
    return true;
}

bool CActionLog::AddOperLogByUnitProj(int nProxyId, const CString& strAttrKey)
{
    if (!HaveSources()) return false;
    StOperLogInParam entry = Entry(kFuncImport, 1, {}, {});
    return DescribeModel(nProxyId, kDash + m_sources->AttrNickName(strAttrKey), entry) && Send(entry);
}

bool CActionLog::AddOperLogByModel(int nProxyId, bool bOperate)
{
    StOperLogInParam entry = Entry(bOperate ? kFuncOperate : kFuncView, 1, {}, {});
    return DescribeModel(nProxyId, {}, entry) && Send(entry);
}

bool CActionLog::AddOperLogByProject(const CString& strFuncName, int nFlag, int nProjId)
{
    if (!HaveSources()) return false;
    return Send(Entry(strFuncName, nFlag, m_sources->ProjectName(nProjId) + kProjectMark, {{nProjId, -nProjId}}));
}

bool CActionLog::AddForRecord(const CString& strFuncName, const StProjInfo& record, const CString* pDetail)
{
    if (!HaveSources()) return false;
    CString strDesc = DisciplineWord(record.projType) + kDash + record.projName;
    if (record.projType != kCostProject) {
        // The name is looked up by series: a version id would name another series' model.
        strDesc += L"(" + m_sources->ProjFileName(record.proxyId);
        if (pDetail) strDesc += kDash + *pDetail;
        strDesc += L")";
    }
    return Send(Entry(strFuncName, FlagOf(record.projType), strDesc, {{record.deptId, record.projId}}));
}

bool CActionLog::AddOperLogByNode(const CString& strFuncName, const StProjInfo& record)
{
    return AddForRecord(strFuncName, record, nullptr);
}

bool CActionLog::AddOperLogByNodeDetail(const CString& strFuncName, const StProjInfo& record, const CString& strDetail)
{
    return AddForRecord(strFuncName, record, &strDetail);
}

bool CActionLog::AddOperLogWithDetail(const CString& strFuncName, const std::vector<std::pair<int, int>>& vecPairs,
                                      const CString& strProjType, const CString& strDetail)
{
    return Send(Entry(strFuncName, FlagOf(strProjType), DisciplineWord(strProjType) + kDash + strDetail, vecPairs));
}

bool CActionLog::AddOperLogByProjectDetail(int nProjId, const CString& strDetail, const CString& strFuncName)
{
    if (!HaveSources()) return false;
    return Send(Entry(strFuncName, 1, m_sources->ProjectName(nProjId) + kProjectMark + kDash + strDetail,
                      {{nProjId, -nProjId}}));
}

bool CActionLog::GetOperLog(const std::vector<StOperLogFilter>& vecFilters, int nPage, StOperLogPage& result)
{
    return CallServ<ns::IWSInGetOperLog, ns::IWSOutGetOperLog>(
        ns::kServGetOperLog,
        [&](auto* in) {
            in->SetVDimFilter(vecFilters);
            in->SetCurPage(nPage);
            in->SetCountPerPage(kPageSize);
        },
        [&](auto* out) {
            out->SetPageSize(kPageSize);
            result.nPageCount = out->GetPageCount();
            return out->GetLogs(result.vecLogs);
        });
}
