#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kTJServicePath = "/qx/webservice/tj/tjService";

// Quantities, prices and differences are whole ten-thousandths (the store keeps them so, and sums
// stay exact); the wire gets them as doubles or as plain decimal texts (FormatE4: "1.5", "-2.25", "3").
using E4 = std::int64_t;
std::string FormatE4(E4 value);
// The same text at `out` (room for kE4Room characters); the end of what it wrote.
constexpr int kE4Room = 24;
char* WriteE4(char* out, E4 value);

// The logic of the civil-works service. A model (ppid) is a civil series of the caller's
// enterprise; its data are those of its newest processed version. Ids of another enterprise,
// another kind or without data select nothing. Texts are UTF-8. Every call needs a live session; a
// caller without 与价相关 gets every price of the analyses as 0.
class TJService : public ServiceHalf {
public:
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kFaultUnknownMode = "不支持的过滤方式: ";
    static constexpr const char* kFaultUnknownType = "未知的分析类型: ";
    static constexpr const char* kFaultUnknownLibType = "未知的库类型: ";
    static constexpr const char* kRightPrice = "01000100";  // 与价相关

    struct Filter {
        std::string name, mode;
        std::vector<std::string> values;
    };
    struct Struct {
        std::string floor, zone, regionType, compKey;
    };
    struct Component {
        std::string compKey, bigComp, subComp, childComp;
    };
    struct ProjInfo {
        int comId = 0;
        std::string comName, floor;
        int metaComId = 0;
        std::string metaComName;
    };
    struct Item {
        std::string chapterCode, chapterName, characterist, dimensionKey, projCode, projName, projUnit, standardCode,
            standardName, standardUnit;
    };
    struct GclItem {
        std::string name, spec, unit;
    };
    // A quantity or price under a project attribute.
    struct AttrValue {
        std::string attr;
        E4 value = 0;
    };
    // One analysed group of rows: a model and its item key (the bill's dimension key; the
    // consumption's name, characteristics and unit).
    struct Group {
        std::int64_t ppid = 0;
        std::vector<std::string> key;
        E4 plan = 0, fact = 0, unitPrice = 0;
        bool isNew = false;
        std::vector<AttrValue> diffs, prices;
    };
    struct Analysis {
        std::vector<Group> groups;
        std::vector<std::pair<std::string, int>> periods;  // period -> groups with rows in it, ascending
    };

    using ServiceHalf::ServiceHalf;

    OrFault<std::vector<Struct>> StructList(const std::string& sid, std::int64_t ppid);
    OrFault<std::vector<Component>> Components(const std::string& sid);
    OrFault<std::vector<ProjInfo>> ProjInfos(const std::string& sid, std::int64_t ppid);
    // libType "QDLIB", "DELIB", or absent/"" for both.
    OrFault<std::vector<std::string>> Libraries(const std::string& sid, const std::vector<int>& ppids,
                                                const std::optional<std::string>& libType);
    // type ending in "清单" or "定额" (absent or "" both); libName absent or "" any library.
    OrFault<std::vector<Item>> Items(const std::string& sid, const std::vector<int>& ppids,
                                     const std::optional<std::string>& type, const std::optional<std::string>& libName);
    // The distinct consumption items of a category ("" or absent all).
    OrFault<std::vector<GclItem>> GclItems(const std::string& sid, const std::vector<int>& ppids,
                                           const std::optional<std::string>& category);
    // The bill and norm analysis: type ending in "清单" (bill rows) or "定额" (norm rows).
    OrFault<Analysis> QDDEAnalysis(const std::string& sid, const std::vector<Filter>& filters, const std::string& type,
                                   const std::vector<std::string>& attrs);
    // The consumption analysis over the rows of `category` ("" all).
    OrFault<Analysis> ConsumptionAnalysis(const std::string& sid, const std::vector<Filter>& filters,
                                          const std::string& category, const std::vector<std::string>& attrs);

private:
    struct Selection;
    std::optional<std::int64_t> VersionOf(const Caller& caller, std::int64_t ppid);
    std::vector<std::int64_t> VersionsOf(const Caller& caller, const std::vector<int>& ppids);
    OrFault<void> Select(const Caller& caller, const std::vector<Filter>& filters, Selection& selection);
    Analysis Aggregate(const Selection& selection, const std::vector<std::string>& keyColumns,
                       const std::vector<std::string>& attrs, bool withPrices);
};

}  // namespace platform_server
