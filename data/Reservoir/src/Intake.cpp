#include "Intake.h"

#include "CurUserInfoMng.h"
#include "WebServFunc.h"

namespace {

InverseStatusRecord FromService(const StProjInverseStatus& st)
{
    return {st.nProjxyId, st.strProjAttr, st.strUserName, st.strDataType, st.nStatus, st.strReserved};
}

StProjInverseStatus ToService(const InverseStatusRecord& st)
{
    return {st.ProjId, st.Attr, st.UserName, st.DataType, st.Status, st.Reserved};
}

void Append(const std::vector<StProjInverseStatus>& from, std::vector<InverseStatusRecord>& to)
{
    for (const StProjInverseStatus& st : from) to.push_back(FromService(st));
}

}  // namespace

bool CIntake::SetSLProjInverseStatus(const InverseStatusRecord& status, bool& bResult)
{
    StProjInverseStatus sent = ToService(status);
    sent.strUserName = GetCurUserInfoMng()->GetUserName();
    return GetWebServFunc()->SetSLProjInverseStatus(sent, bResult);
}

bool CIntake::GetSLProjInverseStatus(const std::vector<int>& projIds, std::vector<InverseStatusRecord>& statuses)
{
    std::vector<StProjInverseStatus> fetched;
    if (!GetWebServFunc()->GetSLProjInverseStatus(projIds, fetched)) return false;
    Append(fetched, statuses);
    return true;
}

bool CIntake::GetSLProjDataType(int nProjId, const CString& strAttr, std::vector<CString>& texts)
{
    std::vector<CString> codes;
    if (!GetWebServFunc()->GetSLProjDataType(nProjId, strAttr, codes)) return false;
    if (m_dataTypes.empty()) {
        m_dataTypes = {{L"TJQD", {1, L"清单"}},
                       {L"GJQD", {1, L"清单"}},
                       {L"AZQD", {1, L"清单"}},
                       {L"TJDE", {2, L"定额"}},
                       {L"GJDE", {2, L"定额"}},
                       {L"AZDE", {2, L"定额"}},
                       {L"TJQDSWL", {3, L"实物量(清单)"}},
                       {L"TJDESWL", {4, L"实物量(定额)"}},
                       {L"GJHZSWL", {3, L"实物量(汇总)"}},
                       {L"GJJTSWL", {4, L"实物量(接头)"}},
                       {L"AZHZSWL", {3, L"实物量(汇总)"}},
                       {L"AZPJSWL", {4, L"实物量(配件)"}},
                       {L"AZCGSWL", {5, L"实物量(超高)"}}};
    }
    // One text per group, the later code of a group winning; a code the table lacks (the cost
    // kinds, say) has no text and is passed over.
    std::map<int, CString> byGroup;
    for (const CString& code : codes) {
        const auto found = m_dataTypes.find(code);
        if (found != m_dataTypes.end()) byGroup[found->second.first] = found->second.second;
    }
    texts.clear();
    for (const auto& entry : byGroup) texts.push_back(entry.second);
    return true;
}

bool CIntake::GetProjInverseStatus(const InverseStatusRecord& query, std::vector<InverseStatusRecord>& statuses)
{
    std::vector<StProjInverseStatus> fetched;
    if (!GetWebServFunc()->GetProjInverseStatus(query.ProjId, query.Attr, query.DataType, fetched)) return false;
    Append(fetched, statuses);
    return true;
}

bool CIntake::CheckInverseStatus(int nProjId, const CString& strAttr, bool& bHeld)
{
    bHeld = false;
    InverseStatusRecord query;
    query.ProjId = nProjId;
    query.Attr = strAttr;
    std::vector<InverseStatusRecord> statuses;
    if (!GetProjInverseStatus(query, statuses)) return false;
    if (statuses.empty()) return true;
    const InverseStatusRecord& first = statuses.front();
    if (first.Status == 2) bHeld = true;
    if (first.Status == 1 && first.UserName != GetCurUserInfoMng()->GetUserName()) bHeld = true;
    return true;
}
