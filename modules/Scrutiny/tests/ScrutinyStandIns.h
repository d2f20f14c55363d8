/*
 * Feeds the audit code from memory so that a test controls what it reads and can inspect what it
 * asked for. Constructing an AuditWorld installs lambdas in the global ScrutinyEnv that read the
 * world's own fields, and destroying it resets that environment, so the world has to live as long
 * as the code under test uses it. Data queries go through env.data to the FakeAuditData, which
 * answers from its vectors, while the two log hooks append to vectors of the world.
 * StandInMediator takes the window's place where a mediator is needed, and the free functions at
 * the end build filled records for the canned lists.
 */
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scrutiny/ScrutinyEnv.h"
#include "Scrutiny/Widget.h"
#include "os/TextCodec.h"

namespace ScrutinyTest {

// Canned audit data: the records each call copies out, the calls it saw and the answer it gives.
class FakeAuditData : public KVX_SCRUTINY::IScrutinyData {
public:
    // One switch for the whole fake: while false, the getters return false and leave their out
    // parameter as it was. It is read on each call, so a test can flip it between two queries.
    bool ok = true;
    std::vector<KVX_SCRUTINY::UnitProjTarget> targets;
    std::vector<KVX_SCRUTINY::EVChartRecord> points;
    std::vector<KVX_SCRUTINY::QtyPriceRecord> items;
    std::vector<KVX_SCRUTINY::LevelTargetRow> levels;
    std::vector<KVX_SCRUTINY::TJSWLRow> civil;
    std::vector<KVX_SCRUTINY::GjQtyRow> rebar;
    std::vector<KVX_SCRUTINY::GjDiameterRow> diameters;
    std::vector<KVX_SCRUTINY::GjLapRow> laps;
    std::vector<KVX_SCRUTINY::GjComponentRow> components;
    std::vector<KVX_SCRUTINY::AzMaterialRow> materials;
    std::vector<KVX_SCRUTINY::AzAnnexRow> annexes;
    KVX_SCRUTINY::DepartArea area;
    // Calls in the order they arrived, as a short word plus the type or id where one is noted, for
    // example "area 7" for GetDepartArea(7).
    std::vector<std::string> calls;
    // Grows together with calls through Note, but GetDepartArea adds to calls alone. After an area
    // call the two vectors no longer share indices: "ev X", "area 7", "gjmaster" gives three calls
    // and two filter lists, with the one for "gjmaster" at index 1.
    std::vector<std::vector<DimFilter>> filters;

    // Converts character by character without any encoding, so the result is readable for ASCII
    // text only.
    static std::string Text(const CString& s) { return std::string(s.begin(), s.end()); }
    bool GetEVChartData(const std::vector<DimFilter>& f, const CString& type,
                        std::vector<KVX_SCRUTINY::EVChartRecord*>& out) override
    {
        Note("ev " + Narrow(type), f);
        if (!ok) return false;
        // Hands out a fresh heap copy per record, appended after whatever out already holds. The
        // fake keeps no pointer to the copies and never deletes them, so releasing them falls to
        // the receiving side; its own list stays intact and can answer the same query again.
        for (const auto& p : points) out.push_back(new KVX_SCRUTINY::EVChartRecord(p));
        return true;
    }
    bool GetUnitProjTargetReportData(const std::vector<DimFilter>& f, const CString& type,
                                     std::vector<KVX_SCRUTINY::UnitProjTarget*>& out) override
    {
        Note("targets " + Narrow(type), f);
        return Targets(out);
    }
    bool GetGJMasterReportData(const std::vector<DimFilter>& f,
                               std::vector<KVX_SCRUTINY::UnitProjTarget*>& out) override
    {
        Note("gjmaster", f);
        return Targets(out);
    }
    bool GetTJSWLReportData(const std::vector<DimFilter>& f, const CString& kind,
                            std::vector<KVX_SCRUTINY::TJSWLRow*>& out) override
    {
        // The kind is encoded as UTF-8 here, unlike the types passed through Narrow, so a kind
        // with non-ASCII characters can still be recognised in calls.
        Note("tjswl " + os::text::ToUtf8(std::wstring(kind)), f);
        if (!ok) return false;
        for (const auto& r : civil) out.push_back(new KVX_SCRUTINY::TJSWLRow(r));
        return true;
    }
    bool GetAzMaterialTargetReportData(const std::vector<DimFilter>& f, const CString& type,
                                       std::vector<KVX_SCRUTINY::AzMaterialRow*>& out) override
    {
        Note("materials " + Narrow(type), f);
        if (!ok) return false;
        for (const auto& r : materials) out.push_back(new KVX_SCRUTINY::AzMaterialRow(r));
        return true;
    }
    bool GetAzAnnexReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::AzAnnexRow*>& out) override
    {
        Note("annexes", f);
        if (!ok) return false;
        for (const auto& r : annexes) out.push_back(new KVX_SCRUTINY::AzAnnexRow(r));
        return true;
    }
    bool GetGjComponentReportData(const std::vector<DimFilter>& f,
                                  std::vector<KVX_SCRUTINY::GjComponentRow*>& out) override
    {
        Note("components", f);
        if (!ok) return false;
        for (const auto& r : components) out.push_back(new KVX_SCRUTINY::GjComponentRow(r));
        return true;
    }
    bool GetGjGradeAndDiameterReportData(const std::vector<DimFilter>& f,
                                         std::vector<KVX_SCRUTINY::GjDiameterRow*>& out) override
    {
        Note("diameters", f);
        if (!ok) return false;
        for (const auto& r : diameters) out.push_back(new KVX_SCRUTINY::GjDiameterRow(r));
        return true;
    }
    bool GetLapTargetReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::GjLapRow*>& out) override
    {
        Note("laps", f);
        if (!ok) return false;
        for (const auto& r : laps) out.push_back(new KVX_SCRUTINY::GjLapRow(r));
        return true;
    }
    bool GetGjQtyReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::GjQtyRow*>& out) override
    {
        Note("gjqty", f);
        if (!ok) return false;
        for (const auto& r : rebar) out.push_back(new KVX_SCRUTINY::GjQtyRow(r));
        return true;
    }
    bool GetLevelTargetReportData(const std::vector<DimFilter>& f, const CString& type,
                                  std::vector<KVX_SCRUTINY::LevelTargetRow*>& out) override
    {
        Note("levels " + Narrow(type), f);
        if (!ok) return false;
        for (const auto& l : levels) out.push_back(new KVX_SCRUTINY::LevelTargetRow(l));
        return true;
    }
    bool GetDeptQDDEQtyAndPrice(const std::vector<DimFilter>& f, const CString& type,
                                std::vector<KVX_SCRUTINY::QtyPriceRecord*>& out) override
    {
        Note("items " + Narrow(type), f);
        if (!ok) return false;
        for (const auto& i : items) out.push_back(new KVX_SCRUTINY::QtyPriceRecord(i));
        return true;
    }
    bool GetDepartArea(int id, KVX_SCRUTINY::DepartArea& out) override
    {
        // Recorded directly instead of through Note, because there is no filter list to store.
        calls.push_back("area " + std::to_string(id));
        if (!ok) return false;
        out = area;
        return true;
    }
    // Leaves no trace in calls or filters and adds no rows: with ok true, the caller sees a
    // successful query with an empty result.
    bool GetDeptQDDEQtyAndPriceByTime(const std::vector<DimFilter>&, const CString&,
                                      std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*>&) override
    {
        return ok;
    }

private:
    // Cuts each wide character down to one char, which is lossless for ASCII and garbles anything
    // beyond it.
    static std::string Narrow(const CString& s)
    {
        std::string out;
        for (wchar_t c : s) out += static_cast<char>(c);
        return out;
    }
    // The getters call this before they look at ok, so a query that is made to fail still shows up
    // in the log.
    void Note(const std::string& call, const std::vector<DimFilter>& f)
    {
        calls.push_back(call);
        filters.push_back(f);
    }
    // Shared by the unit project and rebar master queries, so both return the same targets list;
    // only the noted call tells them apart.
    bool Targets(std::vector<KVX_SCRUTINY::UnitProjTarget*>& out)
    {
        if (!ok) return false;
        for (const auto& t : targets) out.push_back(new KVX_SCRUTINY::UnitProjTarget(t));
        return true;
    }
};

// The audit's outside world for one test: attributes, sources, statuses, names and logs.
struct AuditWorld {
    FakeAuditData data;
    std::vector<AttrNickNameRecord> attrs;
    std::map<int, std::vector<int>> sources;  // unit project -> sources
    // Keyed by source id, the key describeSource looks up.
    std::map<int, Scrutiny::ProcessedSourceRecord> records;
    std::vector<StSLProjAnalysisInfo> infos;
    std::vector<InverseStatusRecord> statuses;
    std::vector<FunctionUseRecord> functions;
    std::vector<int> operations;
    std::map<int, CString> names;
    CString userData;

    // The lambdas capture this and read the fields when they are called, so a test may fill or
    // change the world after constructing it. The environment is global: a second world alive at
    // the same time would take over the hooks of the first, and whichever is destroyed first
    // resets them for both.
    AuditWorld()
    {
        Scrutiny::ScrutinyEnv& env = Scrutiny::GetScrutinyEnv();
        env.data = [this] { return &data; };
        env.attrNames = [this](std::vector<AttrNickNameRecord*>& out) {
            // These point into attrs itself, unlike the heap copies of the data fake. The world
            // keeps ownership, and a later AddAttr may reallocate the vector and leave pointers
            // handed out earlier dangling.
            for (auto& a : attrs) out.push_back(&a);
            return true;
        };
        env.processedSources = [this](int id, std::vector<int>& out) {
            // Indexing the map creates an empty list for an unknown unit, so such a unit reports
            // success with no sources instead of a failure.
            out = sources[id];
            return true;
        };
        // Ignores the requested ids and returns the full list, so a test puts in infos exactly
        // what the audit should receive.
        env.analysisInfo = [this](const std::vector<int>&, std::vector<StSLProjAnalysisInfo>& out) {
            out = infos;
            return true;
        };
        env.describeSource = [this](int id, Scrutiny::ProcessedSourceRecord& out) {
            auto it = records.find(id);
            // An unknown source is a failure here and out stays untouched, which lets a test list
            // a source in sources without a record to try that case.
            if (it == records.end()) return false;
            out = it->second;
            return true;
        };
        env.inverseStatus = [this](const std::vector<int>&, std::vector<InverseStatusRecord>& out) {
            // The requested ids are not applied as a filter either: statuses of other sources come
            // back too.
            out = statuses;
            return true;
        };
        // No source has an area of its own in this world; the double is left unset.
        env.sourceArea = [](int, double&) { return false; };
        env.unitName = [this](int id) { return names[id]; };
        env.functionLog = [this](const FunctionUseRecord& r) { functions.push_back(r); };
        env.operationLog = [this](int id) { operations.push_back(id); };
        env.userDataDir = [this] { return userData; };
    }
    // Without this the global hooks would keep a pointer to a destroyed world and the next use of
    // the environment would read freed memory.
    ~AuditWorld() { Scrutiny::ResetScrutinyEnv(); }

    // The nickname also serves as the attribute's name, so a test cannot tell from the text which
    // of the two was shown.
    void AddAttr(const CString& key, const CString& nick, int config = 1)
    {
        AttrNickNameRecord a;
        a.AttrConfig = config;
        a.ProjAttr = key;
        a.NickName = nick;
        a.ProjAttrName = nick;
        attrs.push_back(a);
    }
    // An inverse status of the attribute on a processed source (1 or 2: still being processed).
    void AddStatus(int source, const CString& attr, int value = 1)
    {
        InverseStatusRecord status;
        status.ProjId = source;
        status.Attr = attr;
        status.Status = value;
        // Appends without looking for an earlier entry, so a second status for the same source and
        // attribute is returned beside the first, in the order added.
        statuses.push_back(status);
    }
    // Fills both maps so that they agree: AddSource(7, 1, side, type) appends 1 to sources[7] and
    // stores records[1] with unitProjId 7. Adding the same source again lists it twice but keeps
    // only the latest record.
    void AddSource(int unit, int source, const CString& side, const CString& type)
    {
        sources[unit].push_back(source);
        Scrutiny::ProcessedSourceRecord r;
        r.sourceId = source;
        r.unitProjId = unit;
        r.typeName = type;
        r.sideKey = side;
        records[source] = r;
    }
};

// A mediator standing for the audit window: its tab, unit project and areas.
struct StandInMediator : Scrutiny::CAuditMediator {
    int tab = 0;
    int id = 7;
    std::array<CString, 4> areas;
    void OpenDetailReport(int) override {}
    int GetActiveTab() override { return tab; }
    int GetUnitProjId() override { return id; }
    // Returns the member by reference, so text a test sets in areas later is visible through a
    // reference obtained earlier.
    const std::array<CString, 4>& GetAreaTexts() override { return areas; }
    void EnableMainWindow(bool) override {}
};

// Unit and price are fixed and the total is derived from them, keeping the three amounts
// consistent: a qty of 2.5 gives price 10 and total 25.
inline KVX_SCRUTINY::QtyPriceRecord ItemRecord(int isQD, const CString& code, const CString& name, const CString& type,
                                               const CString& level, const CString& levelCode, const CString& attr,
                                               double qty)
{
    KVX_SCRUTINY::QtyPriceRecord r;
    r.isQD = isQD;
    r.strCode = code;
    r.strProjName = name;
    r.strUnit = L"m3";
    r.strProjType = type;
    r.strLevel = level;
    r.strLevelCode = levelCode;
    r.projAttr = attr;
    r.qty = qty;
    r.price = 10;
    r.total = qty * 10;
    return r;
}

inline KVX_SCRUTINY::UnitProjTarget Target(int id, const CString& name, const CString& type,
                                           std::vector<std::pair<CString, CString>> values)
{
    KVX_SCRUTINY::UnitProjTarget t;
    t.unitProjId = id;
    t.projName = name;
    t.projType = type;
    // Keeps the pairs in the order given and does not merge repeated keys.
    for (auto& v : values) t.values.push_back({v.first, v.second});
    return t;
}

}  // namespace ScrutinyTest
