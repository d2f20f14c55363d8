#pragma once

// One window call of the cockpit loader made straight through the cockpit add-in, as the loader makes
// it (the window's dates and an empty project type); the records it gave are appended to `kept`.
// Shared by the benchmarks that set the loader's work beside its calls. Needs BenchKit.h first.
#include <memory>
#include <vector>

#include "Reservoir/IVedivovData.h"

template <class In, class Out, class Record>
bool VedivovWindowCall(int proxyId, const wchar_t* key, const wchar_t* dateName, const COleDateTime& from,
                       const COleDateTime& to, std::vector<std::unique_ptr<Record>>& kept)
{
    std::vector<Record*> records;
    const std::vector<DimCondition> conditions = {
        DimCondition{dateName, L"<>", {from.Format(L"%Y-%m-%d"), to.Format(L"%Y-%m-%d")}},
        DimCondition{L"projType", L"==", {L""}}};
    const bool ok = DirectCall<In, Out>(
        key,
        [&](auto* in) {
            in->SetProxyId(proxyId);
            in->SetVDimFilters(conditions);
        },
        [&](auto* out) { return out->GetResult(records) != 0; });
    for (Record* r : records) kept.emplace_back(r);
    return ok;
}
