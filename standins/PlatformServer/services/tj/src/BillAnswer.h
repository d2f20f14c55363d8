#pragma once

// The bill analysis' answer (the reply's "return"): the groups and the periods as the generated objects, which the
// engine writes, or an answer that writes the same elements straight into the engine's output.

#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/TJService.h"
#include "TJSoapH.h"

namespace TJSoap {

// A quantity or price as the wire's double.
inline double Number(platform_server::E4 value) { return static_cast<double>(value) / 10000.0; }

// The periods as a reply's "timeType" map.
template <class Map, class Entry>
void FillTimeTypes(struct soap* soap, const platform_server::TJService::Analysis& analysis, Map& map,
                   Entry* (*newEntries)(struct soap*, int))
{
    map.__sizeentry = static_cast<int>(analysis.periods.size());
    map.entry = map.__sizeentry ? newEntries(soap, map.__sizeentry) : nullptr;
    for (int i = 0; i < map.__sizeentry; ++i) {
        map.entry[i].key = platform_server::NewString(soap, analysis.periods[i].first);
        map.entry[i].value = platform_server::NewInt(soap, analysis.periods[i].second);
    }
}

// The groups and periods of `analysis` as the objects of `wrap` (texts and numbers in their wire forms).
void FillBillAnswer(struct soap* soap, const platform_server::TJService::Analysis& analysis, ns1__tjqddeInfoWrap& wrap);

// The answer that writes its elements itself: the bytes the engine writes for the objects FillBillAnswer makes, at a
// fraction of the engine's work an element (its element writer is one function for every case: namespaces, ids, types,
// indents, a DOM). A text the engine might escape, and an empty one, goes through the engine's own writer.
class BillAnswer : public ns1__tjqddeInfoWrap {
public:
    explicit BillAnswer(platform_server::TJService::Analysis analysis) : analysis_(std::move(analysis)) {}
    // Whether the context writes in the one form this answer writes (literal, no indents, no DOM, no canonical or
    // default-namespace form); where it does not, FillBillAnswer's objects go to the engine.
    static bool Writes(const struct soap* soap);
    int soap_out(struct soap* soap, const char* tag, int id, const char* type) const override;

private:
    platform_server::TJService::Analysis analysis_;
};

}  // namespace TJSoap
