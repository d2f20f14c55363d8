// The initial data load after sign-in as admin against PlatformServer on loopback, beside the same
// service calls made directly through the add-ins in the same run: what the data layer adds to the
// calls (sorting, filing, node records) is the difference.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchKit.h"
#include "SvcOrgan/OrganServices.h"
#include "SvcProject/ProjectServices.h"
#include "SvcVedivov/VedivovServices.h"

namespace {

namespace ns = NORQ_WSNS;

// The calls of the load, in its order, with the same inputs; the answers read and dropped.
bool DirectCalls(int nUserId)
{
    std::vector<StProjAttrNickName*> names;
    bool ok = DirectCall<ns::IInput, ns::IWS_OutGetProjAttrNickNames>(
        ns::kServGetProjAttrNickNames, [](auto*) {}, [&](auto* out) { return out->GetResult(names); });
    for (auto* name : names) delete name;
    std::vector<int> depts;
    ok = ok && DirectCall<ns::IWSInGetOrgByUsrID, ns::IWSOutGetOrgByUsrID>(
                   ns::kServGetOrgByUsrID, [&](auto* in) { in->SetUserId(std::to_wstring(nUserId)); },
                   [&](auto* out) {
                       for (int i = 0; i < out->GetCount(); ++i) {
                           ns::UserDeptRecord record;
                           out->GetItem(&record, static_cast<unsigned>(i));
                           depts.push_back(record.nDeptID);
                       }
                       return true;
                   });
    std::vector<ns::OrgRecord*> orgs;
    ok = ok && DirectCall<ns::IWSInBatchGetOrgMsg, ns::IWSOutBatchGetOrgMsg>(
                   ns::kServGetOrg, [](auto*) {}, [&](auto* out) { return out->GetResult(orgs) != 0; });
    for (auto* org : orgs) delete org;
    std::vector<ns::SLBDDXNode> items;
    ok = ok && DirectCall<ns::IWSInGetSLBDDX, ns::IWSOutGetSLBDDX>(
                   ns::kServGetSLBDDX, [&](auto* in) { in->SetDeptIdList(depts); },
                   [&](auto* out) {
                       out->GetResult(items);
                       return true;
                   });
    std::vector<ns::SLUnitModel> models;
    ok = ok && DirectCall<ns::IWSInGetSLUnitModel, ns::IWSOutGetSLUnitModel>(
                   ns::kServGetSLUnitModel, [&](auto* in) { in->SetDeptIdList(depts); },
                   [&](auto* out) {
                       out->GetResult(models);
                       return true;
                   });
    std::vector<int> ids;
    for (int page = 1, pages = 1; ok && page <= pages; ++page)
        ok = DirectCall<ns::IWSInAppCProjInfo, ns::IWSOutAppCProjInfo>(
            ns::kServAppCProjInfo,
            [&](auto* in) {
                in->SetPage(page);
                in->SetPageSize(200);
                in->SetUserId(std::to_wstring(nUserId));
            },
            [&](auto* out) {
                pages = out->GetPageCount();
                for (int i = 0; i < out->GetProjCount(); ++i) {
                    StProjInfo info;
                    out->GetProjInfo(info, static_cast<unsigned>(i));
                    ids.push_back(info.projId);
                }
                return true;
            });
    std::vector<int> with3d;
    ok = ok && (ids.empty() || DirectCall<ns::IWSIn_getProj3DFileRec_SL, ns::IWSOut_getProj3DFileRec_SL>(
                                   ns::kServGetProj3DFileRecSL, [&](auto* in) { in->SetNProjIDs(ids); },
                                   [&](auto* out) { return out->GetResult(with3d) != 0; }));
    std::vector<StCurOperateInfo> operations;
    return ok &&
           DirectCall<ns::IInput, ns::IWSOut_getCurOperateInfo>(
               ns::kServGetCurOperateInfo, [](auto*) {}, [&](auto* out) { return out->GetResult(operations) != 0; });
}

void LoadInitialData(benchmark::State& state)
{
    if (!BenchSignedIn()) return state.SkipWithError("the sign-in failed");
    for (auto _ : state)
        if (GetLoginOperatorObj()->LoadInitialData() != 1) return state.SkipWithError("the load failed");
}
BENCHMARK(LoadInitialData)->Unit(benchmark::kMillisecond);

void SameCallsThroughTheAddins(benchmark::State& state)
{
    if (!BenchSignedIn()) return state.SkipWithError("the sign-in failed");
    const int nUserId = GetCurUserInfoMngInterface()->GetUserId();
    for (auto _ : state)
        if (!DirectCalls(nUserId)) return state.SkipWithError("a call failed");
}
BENCHMARK(SameCallsThroughTheAddins)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchCleanUp();
    return 0;
}
