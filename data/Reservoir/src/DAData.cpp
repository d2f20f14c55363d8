#include "DAData.h"

#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;
using TavrelKVX_DA::DARequest;

namespace {

// The getter's answer, as every analysis reads it.
template <class Result>
auto ReadInto(Result& result)
{
    return [&result](auto* out) { return out->GetResult(result) != 0; };
}

// The rebar analyses of collections and laps: the request's filters (a copy), then its attributes.
template <class In, class Out, class Result>
bool RebarAnalysis(const wchar_t* szKey, const DARequest& request, Result& result)
{
    return CallServ<In, Out>(
        szKey,
        [&](auto* in) {
            const std::vector<DimCondition> conditions = request.conditions;
            in->SetVDimFilter(conditions);
            in->SetAttrList(request.attrs);
        },
        ReadInto(result));
}

// The area queries: the request's filters (a copy) alone.
template <class In, class Out, class Areas>
bool AreaQuery(const wchar_t* szKey, const DARequest& request, Areas& areas)
{
    return CallServ<In, Out>(
        szKey,
        [&](auto* in) {
            const std::vector<DimCondition> conditions = request.conditions;
            in->SetVDimFilter(conditions);
        },
        ReadInto(areas));
}

}  // namespace

// The requests' filters are copied before they are handed on: the setters keep what they are given.
bool CDAData::XKBAnalysis(const DARequest& request, XKBCollResult& result)
{
    return RebarAnalysis<ns::IWSInXKBAnalysis, ns::IWSOutXKBAnalysis>(ns::kServXKBAnalysis, request, result);
}

bool CDAData::XKBTieAnalysis(const DARequest& request, XKBLapResult& result)
{
    return RebarAnalysis<ns::IWSInXKBTieAnalysis, ns::IWSOutXKBTieAnalysis>(ns::kServXKBTieAnalysis, request, result);
}

bool CDAData::GetXKBQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result)
{
    return CallServ<ns::IWSInStartXKBQDDEAnalysis, ns::IWSOutStartXKBQDDEAnalysis>(
        ns::kServGetXKBQDDEAnalysis,
        [&](auto* in) {
            const Conditions conditions = request.conditions;
            in->SetVDimFilter(conditions);
            in->SetStrType(request.strType);
            in->SetAttrList(request.attrs);
        },
        ReadInto(result));
}

bool CDAData::AZQDDEAnalysis(const DARequest& request, QDDEAnalysisResult& result)
{
    return CallServ<ns::IWSInAZQDDEAnalysis, ns::IWSOutAZQDDEAnalysis>(
        ns::kServAZQDDEAnalysis,
        [&](auto* in) {
            const Conditions conditions = request.conditions;
            in->SetVDimFilters(conditions);
            in->SetProjAttrs(request.attrs);
            in->SetStrType(request.strType);
        },
        ReadInto(result));
}

namespace {

// The installation analyses of consumption and accessory items share one input: filters, then
// attributes.
template <class Out, class Result>
bool AZAnalysis(const wchar_t* szKey, const DARequest& request, Result& result)
{
    return CallServ<ns::IWSInAZAnalysis, Out>(
        szKey,
        [&](auto* in) {
            const std::vector<DimCondition> conditions = request.conditions;
            in->SetVDimFilters(conditions);
            in->SetProjAttrs(request.attrs);
        },
        ReadInto(result));
}

}  // namespace

bool CDAData::ConsumAnalysis(const DARequest& request, AZReportResult& result)
{
    return AZAnalysis<ns::IWSOutAZConsumAnalysis>(ns::kServConsumAnalysis, request, result);
}

bool CDAData::AttachAnalysis(const DARequest& request, std::vector<AttachReportRecord>& result)
{
    return AZAnalysis<ns::IWSOutAZAttachAnalysis>(ns::kServAttachAnalysis, request, result);
}

// Attributes before filters: the request that goes out is the same.
bool CDAData::ShighAnalysis(const DARequest& request, AZReportResult& result)
{
    return CallServ<ns::IWSInAZAnalysis, ns::IWSOutAZSHighAnalysis>(
        ns::kServShighAnalysis,
        [&](auto* in) {
            const Conditions conditions = request.conditions;
            in->SetProjAttrs(request.attrs);
            in->SetVDimFilters(conditions);
        },
        ReadInto(result));
}

bool CDAData::GetSLProjAreaInfo(const DARequest& request, std::vector<StSLProjArea>& areas)
{
    return AreaQuery<ns::IWSInSLProjAreaInfo, ns::IWSOutSLProjAreaInfo>(ns::kServGetSLProjAreaInfo, request, areas);
}

bool CDAData::GetZJProjAreaInfo(const DARequest& request, std::vector<StZJProjArea>& areas)
{
    return AreaQuery<ns::IWSInZJProjAreaInfo, ns::IWSOutZJProjAreaInfo>(ns::kServGetZJProjAreaInfo, request, areas);
}

bool CDAData::StartZJQDDEAnalysis(const Conditions& conditions, const CString& strType,
                                  std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib)
{
    return CallServ<ns::IWSInZJQDDEAnalysis, ns::IWSOutZJQDDEAnalysis>(
        ns::zj::kServStartZJQDDEAnalysis,
        [&](auto* in) {
            in->SetVDimFilter(conditions);
            in->SetStrType(strType);
        },
        ReadInto(rowsByLib));
}

bool CDAData::StartZJXHLAnalysis(const Conditions& conditions, std::vector<XHLEntry*>& items)
{
    return CallServ<ns::IWSInZJXHLAnalysis, ns::IWSOutZJXHLAnalysis>(
        ns::zj::kServStartZJXHLAnalysis, [&](auto* in) { in->SetDimFilters(conditions); },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CDAData::StartTJQDDEAnalysis(const Conditions& conditions, const CString& strType,
                                  const std::vector<CString>& attrs, StTJQDDEResult& result)
{
    return CallServ<ns::IWSInTJQDDEAnalysis, ns::IWSOutTJQDDEAnalysis>(
        ns::kServStartTJQDDEAnalysis,
        [&](auto* in) {
            in->SetVDimFilter(conditions);
            in->SetStrType(strType);
            in->SetProjAttr(attrs);
        },
        ReadInto(result));
}

bool CDAData::StartTJGCLAnalysis(const Conditions& conditions, const CString& strType,
                                 const std::vector<CString>& attrs, StTJConsumptionResult& result)
{
    return CallServ<ns::IWSInTJGCLAnalysis, ns::IWSOutTJGCLAnalysis>(
        ns::kServStartTJGCLAnalysis,
        [&](auto* in) {
            in->SetVDimFilter(conditions);
            in->SetStrType(strType);
            in->SetProjAttrs(attrs);
        },
        ReadInto(result));
}

bool CDAData::GetGJStructList(int nProxyProjId, std::vector<GJStructRecord>& records)
{
    std::lock_guard<std::mutex> lock(m_structLock);
    const std::vector<GJStructRecord>* kept =
        KeepFetched(m_structs, nProxyProjId, [&](std::vector<GJStructRecord>& got) {
            return CallServ<ns::IWSInGetGJStructList, ns::IWSOutGetGJStructList>(
                ns::kServGetGJStructList, [&](auto* in) { in->SetPpid(nProxyProjId); },
                [&](auto* out) { return out->GetResult(got); });
        });
    if (!kept) return false;
    records = *kept;
    return true;
}
