#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The web service's path.
constexpr const char* kAZServicePath = "/qx/webservice/qx/azService";

// The logic of the installation service. A model (ppid) is a project series of kind 安装 of the
// caller's enterprise with a processed version; any other id selects nothing. Every call needs a
// live session; texts are UTF-8.
class AZService : public ServiceHalf {
public:
    // Filter names: the model, and the positions of the installation trees.
    static constexpr const char* kDimModel = "azprojid";
    static constexpr const char* kDimPpid = "PPid";
    static constexpr const char* kDimFloor = "azfloor";        // model&floor
    static constexpr const char* kDimProf = "azprof";          // model&compKey
    static constexpr const char* kDimSystem = "azsys";         // model&sysKey
    static constexpr const char* kDimPartition = "Partition";  // model&zone&zoneType
    static constexpr const char* kModeEqual = "==";
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kFaultUnknownMode = "未知的过滤方式: ";
    static constexpr const char* kFaultUnknownType = "未知的类型: ";
    static constexpr const char* kRightPrice = "01000100";  // 与价相关

    // The row sets of a model.
    enum class RowSet { Bill, Norm, OverHeight, Consumption, Accessory };

    struct Filter {
        std::string name, mode;
        std::vector<std::string> values;
    };
    struct AttrDiff {
        std::string attr, difference;  // a plain decimal
    };
    struct AttrPrice {
        std::string attr;
        double price = 0;
    };
    // One analysed group. Over-height and consumption: key = compdimkey; accessories: `type` and
    // `comNo` with the quantity in `fact`; bill and norm: key = the item's dimension key.
    struct ReportRow {
        std::int64_t ppid = 0;
        std::string key, prof, comClass, metaClass, comNo, calItem, type, characterist, unit;
        double plan = 0, fact = 0, unitPrice = 0;
        bool newAdd = false;
        std::vector<AttrDiff> diffs;
        std::vector<AttrPrice> prices;
    };
    struct Report {
        std::vector<ReportRow> rows;
        std::vector<std::pair<std::string, int>> timeTypes;  // period → items with rows in it
    };
    struct Item {
        std::string dimKey, chapterCode, chapterName, characterist, projCode, projName, projUnit, standardCode,
            standardName, standardUnit;
    };
    struct NamedItem {
        std::string prof, comClass, metaClass, type, name, unit;
    };
    struct StructEntry {
        std::string compKey, floor, sysKey, zone, zoneType;
    };
    struct SystemEntry {
        std::string sysKey, first, second, third;
    };
    struct Component {
        std::string compKey, prof, bigComp, subComp;
    };

    using ServiceHalf::ServiceHalf;

    // Groups the selected rows of the set; `type` picks bill or norm rows ("…清单", "…定额").
    OrFault<Report> Analyse(const std::string& sid, RowSet set, const std::vector<Filter>& filters,
                            const std::vector<std::string>& attrs);
    OrFault<Report> AnalyseBillOrNorm(const std::string& sid, const std::string& type,
                                      const std::vector<Filter>& filters, const std::vector<std::string>& attrs);

    // The libraries of the bill ("清单") or norm ("定额") items the models use.
    OrFault<std::vector<std::string>> Libraries(const std::string& sid, RowSet set, const std::vector<int>& ppids);
    // The items of the models of one kind and library ("" all), distinct by dimension key.
    OrFault<std::vector<Item>> Items(const std::string& sid, const std::vector<int>& ppids, const std::string& type,
                                     const std::optional<std::string>& library);
    // The consumption items (type 0 or none; 1 the over-height items) or the accessory items.
    OrFault<std::vector<NamedItem>> NamedItems(const std::string& sid, RowSet set, const std::vector<int>& ppids);
    OrFault<std::vector<NamedItem>> ConsumptionItems(const std::string& sid, const std::vector<int>& ppids,
                                                     std::optional<int> type);

    OrFault<std::vector<StructEntry>> Structure(const std::string& sid, int ppid);
    OrFault<std::vector<SystemEntry>> Systems(const std::string& sid, int ppid);
    OrFault<std::vector<Component>> Components(const std::string& sid);

private:
    // The ids among `ids` that are models of the caller.
    std::vector<std::int64_t> ModelsOf(const Caller& caller, const std::vector<std::int64_t>& ids);
    // The WHERE text (over rows "r") that selects the filters' rows with the texts it binds, in
    // order; the fault for a filter name or mode that is not known.
    OrFault<void> Selection(const Caller& caller, const std::vector<Filter>& filters, std::string& where,
                            std::vector<std::string>& params);
    // A caller without the price right gets the report's prices as 0.
    static Report PricedFor(bool priced, Report report);
    Report Group(RowSet set, const std::string& where, const std::vector<std::string>& params,
                 const std::vector<std::string>& attrs);
    std::string ModelList(const Caller& caller, const std::vector<int>& ppids);
};

}  // namespace platform_server
