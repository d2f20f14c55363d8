#include "ComponentCatalogues.h"

#include <map>
#include <memory>
#include <mutex>

#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;

namespace ComponentCatalogues {

namespace {

// A catalogue by component key, filled by the first successful fetch.
template <class Record>
struct Catalogue {
    bool bLoaded = false;
    std::map<CString, Record> entries;
};

struct State {
    std::mutex mutex;
    Catalogue<StTJComponent> tj;
    Catalogue<AZComponentRecord> az;
    std::map<int, std::vector<AZStructRecord>> azStructs;
    std::map<int, std::vector<AZSystemRecord>> azSystems;
};

State& Shared()
{
    static State s_state;
    return s_state;
}

// Fetches the catalogue once: the getter's records, made with new, are taken in and deleted. A
// failed fetch keeps nothing.
template <class In, class Out, class Record, class KeyOf>
bool Load(Catalogue<Record>& catalogue, const wchar_t* szKey, KeyOf keyOf)
{
    if (catalogue.bLoaded) return true;
    std::vector<Record*> records;
    catalogue.bLoaded = CallServ<In, Out>(
        szKey, [](auto*) {},
        [&](auto* out) {
            out->GetResult(records);
            return true;
        });
    for (Record* record : records) {
        if (catalogue.bLoaded) catalogue.entries.emplace(keyOf(*record), *record);
        delete record;
    }
    return catalogue.bLoaded;
}

bool LoadTJ(Catalogue<StTJComponent>& catalogue)
{
    return Load<ns::IWSInGetTJCompList, ns::IWSOutGetTJCompList>(catalogue, ns::kServGetTJCompList,
                                                                 [](const StTJComponent& c) { return c.compKey; });
}

bool LoadAZ(Catalogue<AZComponentRecord>& catalogue)
{
    return Load<ns::IWSIn_getAZComponentList, ns::IWSOut_getAZComponentList>(
        catalogue, ns::kServGetAZComponentList, [](const AZComponentRecord& c) { return c.sCompKey; });
}

template <class Record>
bool Find(const Catalogue<Record>& catalogue, const CString& key, Record& record)
{
    auto it = catalogue.entries.find(key);
    if (it == catalogue.entries.end()) return false;
    record = it->second;
    return true;
}

// The kept records of a unit project, fetched on a miss, copied out.
template <class Record, class Fetch>
bool Kept(std::map<int, std::vector<Record>>& kept, int nProxyId, std::vector<Record>& records, Fetch fetch)
{
    const std::vector<Record>* found = KeepFetched(kept, nProxyId, fetch);
    if (found) records = *found;
    return found != nullptr;
}

}  // namespace

bool HaveTJCatalogue()
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return LoadTJ(Shared().tj);
}

bool HaveAZCatalogue()
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return LoadAZ(Shared().az);
}

bool FindTJComponent(const CString& strCompKey, StTJComponent& comp)
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return LoadTJ(Shared().tj) && Find(Shared().tj, strCompKey, comp);
}

bool FindAZComponent(const CString& strCompKey, AZComponentRecord& comp)
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return LoadAZ(Shared().az) && Find(Shared().az, strCompKey, comp);
}

bool GetAZStructs(int nProxyId, std::vector<AZStructRecord>& records)
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return Kept(Shared().azStructs, nProxyId, records, [&](std::vector<AZStructRecord>& fetched) {
        return CallServ<ns::IWSIn_getAZStructList, ns::IWSOut_getAZStructList>(
            ns::kServGetAZStructList, [&](auto* in) { in->SetPpid(nProxyId); },
            [&](auto* out) { return out->GetResult(fetched) != 0; });
    });
}

bool GetAZSystems(int nProxyId, std::vector<AZSystemRecord>& records)
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return Kept(Shared().azSystems, nProxyId, records, [&](std::vector<AZSystemRecord>& fetched) {
        return CallServ<ns::IWSIn_getAZSystemList, ns::IWSOut_getAZSystemList>(
            ns::kServGetAZSystemList, [&](auto* in) { in->SetPpid(nProxyId); },
            [&](auto* out) { return out->GetResult(fetched) != 0; });
    });
}

void ForgetAZRecords(int nProxyId)
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    Shared().azStructs.erase(nProxyId);
    Shared().azSystems.erase(nProxyId);
}

void ClearAZRecords()
{
    std::lock_guard<std::mutex> lock(Shared().mutex);
    Shared().azStructs.clear();
    Shared().azSystems.clear();
}

}  // namespace ComponentCatalogues
