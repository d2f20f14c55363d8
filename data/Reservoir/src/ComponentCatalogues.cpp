#include "ComponentCatalogues.h"

#include <map>
#include <memory>
#include <mutex>

#include "ServCall.h"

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

// Takes the records a getter made with new into the catalogue and deletes them.
template <class Record, class KeyOf>
void Take(std::vector<Record*>& records, Catalogue<Record>& catalogue, KeyOf keyOf)
{
    for (Record* record : records) {
        catalogue.entries.emplace(keyOf(*record), *record);
        delete record;
    }
    records.clear();
}

bool LoadTJ(Catalogue<StTJComponent>& catalogue)
{
    if (catalogue.bLoaded) return true;
    std::vector<StTJComponent*> records;
    const bool ok = CallServ<ns::IWSInGetTJCompList, ns::IWSOutGetTJCompList>(
        ns::kServGetTJCompList, [](auto*) {},
        [&](auto* out) {
            out->GetResult(records);
            return true;
        });
    Take(records, catalogue, [](const StTJComponent& c) { return c.compKey; });
    catalogue.bLoaded = ok;
    if (!ok) catalogue.entries.clear();
    return ok;
}

bool LoadAZ(Catalogue<AZComponentRecord>& catalogue)
{
    if (catalogue.bLoaded) return true;
    std::vector<AZComponentRecord*> records;
    const bool ok = CallServ<ns::IWSIn_getAZComponentList, ns::IWSOut_getAZComponentList>(
        ns::kServGetAZComponentList, [](auto*) {},
        [&](auto* out) {
            out->GetResult(records);
            return true;
        });
    Take(records, catalogue, [](const AZComponentRecord& c) { return c.sCompKey; });
    catalogue.bLoaded = ok;
    if (!ok) catalogue.entries.clear();
    return ok;
}

template <class Record>
bool Find(const Catalogue<Record>& catalogue, const CString& key, Record& record)
{
    auto it = catalogue.entries.find(key);
    if (it == catalogue.entries.end()) return false;
    record = it->second;
    return true;
}

// The kept records of a unit project, fetched by `fetch` on a miss.
template <class Record, class Fetch>
bool Kept(std::map<int, std::vector<Record>>& kept, int nProxyId, std::vector<Record>& records, Fetch fetch)
{
    auto it = kept.find(nProxyId);
    if (it == kept.end()) {
        std::vector<Record> fetched;
        if (!fetch(fetched)) return false;
        it = kept.emplace(nProxyId, std::move(fetched)).first;
    }
    records = it->second;
    return true;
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
