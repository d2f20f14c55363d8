#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The rebar service half: the models' structure and region trees, the component catalogue, the
// specification, joint-type, library and bill-and-norm item lists, and the collection, joint and
// bill-and-norm analyses computed from the stored quantity rows. Needs the user and project
// services' tables. A model is a rebar project series of the caller's enterprise with a processed
// version; any other id selects nothing.
const ServiceModule& GjModule();

constexpr int kGjSchemaVersion = 40;
extern const char* const kGjSchemaStep;
constexpr const char* kGjServicePath = "/qx/webservice/qx/gjService";

// The filter names and the one mode the analyses take.
constexpr const char* kGjFilterModel = "gj_ppid";
constexpr const char* kGjFilterModelAlias = "PPid";
constexpr const char* kGjFilterTree = "gj_projtreedim";  // model&comptreeKey
constexpr const char* kGjFilterRegion = "gj_partition";  // model&regionKey
constexpr const char* kGjFilterMode = "==";

struct GjFilter {
    std::string name, mode;
    std::vector<std::string> values;
};

struct GjStruct {
    std::string comptreeKey, floor, compType, component;
};
struct GjRegion {
    std::string key, name, type;
};
struct GjComponent {
    std::string key, name, sysCode, metaName, comnName, comnAbbr, comnMetaName, comnMetaAbbr;
};
struct GjSpec {
    int grade = 0;
    double diameter = 0;
};
struct GjItem {
    std::string dimKey, chapterCode, chapterName, characterist, projCode, projName, projUnit, standardCode,
        standardName, standardUnit;
};

// One attribute's figure of a result row: the difference as plain decimal text, or a price.
struct GjAttrFigure {
    std::string attr;
    std::string difference;
    double price = 0;
};

struct GjCollRow {
    std::int64_t ppid = 0;
    int grade = 0;
    double diameter = 0;
    std::string firstLevel, secondLevel;
    double plan = 0, fact = 0, hoopingPlan = 0, hoopingFact = 0;
    std::vector<GjAttrFigure> diffs, hoopingDiffs;
};
struct GjLapRow {
    std::int64_t ppid = 0;
    int grade = 0;
    double diameter = 0;
    std::string lapType, level;
    double plan = 0, fact = 0;
    std::vector<GjAttrFigure> diffs;
};
struct GjQddeRow {
    std::int64_t ppid = 0;
    std::string dimKey;
    double plan = 0, fact = 0, unitPrice = 0;
    bool newAdd = false;
    std::vector<GjAttrFigure> diffs, prices;
};
// Each period of the selected rows with the number of result rows that have rows in it.
using GjTimeTypes = std::map<std::string, int>;

class GjService : public ServiceHalf {
public:
    // The library kinds the item and library lists take, and what their names end with in an
    // analysis type.
    static constexpr const char* kKindBill = "钢筋清单";
    static constexpr const char* kKindNorm = "钢筋定额";
    // Prices are answered as 0 to a caller without it.
    static constexpr const char* kRightPrice = "01000100";  // 与价相关

    using ServiceHalf::ServiceHalf;

    OrFault<std::vector<GjStruct>> StructList(const std::string& sid, std::int64_t ppid);
    OrFault<std::vector<GjRegion>> RegionList(const std::string& sid, std::int64_t ppid);
    OrFault<std::vector<GjComponent>> Components(const std::string& sid);
    // Distinct (grade, diameter) and lap types of the models' rows, ascending.
    OrFault<std::vector<GjSpec>> Specs(const std::string& sid, const std::vector<int>& ppids);
    OrFault<std::vector<std::string>> LapTypes(const std::string& sid, const std::vector<int>& ppids);
    // The libraries of one kind that the models' rows use; another kind is a client fault.
    OrFault<std::vector<std::string>> Libraries(const std::string& sid, const std::vector<int>& ppids,
                                                const std::string& kind);
    // The items of the library that the models' rows use, one per dimension key.
    OrFault<std::vector<GjItem>> Items(const std::string& sid, const std::vector<int>& ppids, const std::string& kind,
                                       const std::string& library);

    OrFault<std::vector<GjCollRow>> Collection(const std::string& sid, const std::vector<GjFilter>& filters,
                                               const std::vector<std::string>& attrs, GjTimeTypes& times);
    OrFault<std::vector<GjLapRow>> Joints(const std::string& sid, const std::vector<GjFilter>& filters,
                                          const std::vector<std::string>& attrs, GjTimeTypes& times);
    // The type's ending picks the rows: "清单" the bill rows, "定额" the norm rows.
    OrFault<std::vector<GjQddeRow>> BillAndNorm(const std::string& sid, const std::vector<GjFilter>& filters,
                                                const std::string& type, const std::vector<std::string>& attrs,
                                                GjTimeTypes& times);

private:
};

// Adds the rebar part of `--seed demo` (see standins/PlatformServer/services/gj/README.md).
bool SeedDemoGj(Store& store, std::string& error);

}  // namespace platform_server
