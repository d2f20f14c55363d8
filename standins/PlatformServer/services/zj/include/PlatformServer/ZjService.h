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
constexpr const char* kZjServicePath = "/qx/webservice/qx/zjService";

// The logic of the cost-estimate service: the data of cost unit projects (keyed by their 64-bit
// id in decimal on the wire), their model trees, bill (QD) and norm (DE) items, resource items and
// the analyses over them. Every call needs 打开工程; a caller sees only its enterprise's unit
// projects, and one that administers no users only those of its departments' series. A caller
// without 与价相关 gets every price as 0. Texts are UTF-8.
class ZjService : public ServiceHalf {
public:
    static constexpr const char* kRightOpen = "01001002";   // 打开工程
    static constexpr const char* kRightPrice = "01000100";  // 与价相关

    static constexpr const char* kKindBill = "QD";
    static constexpr const char* kKindNorm = "DE";
    static constexpr const char* kTypeBill = "ZJQD";
    static constexpr const char* kTypeNorm = "ZJDE";
    static constexpr const char* kTypeResource = "ZJXHL";

    // Model types of a unit project, and the level trees kept under them.
    static constexpr int kModelRebar = 1;
    static constexpr int kModelInstall = 2;
    static constexpr int kModelCivil = 3;

    // Filters of the analyses.
    static constexpr const char* kDimUnitProj = "UnitProjKey";
    static constexpr const char* kDimLibName = "LibName";
    static constexpr const char* kDimLabel = "QDDELabel";
    static constexpr const char* kDimResLabel = "StdResLabel";  // resource codes of a choice
    static constexpr const char* kDimTimePt = "TimePt";
    static constexpr const char* kModeEqual = "==";
    static constexpr const char* kModeBetween = "<>";
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kFaultBadValue = "过滤值无效: ";

    struct Node {
        std::string pk, name;
        int prop = 0;
    };
    struct Rel {
        std::string key, parKey;
    };
    struct Level {
        std::string lv1, lv2, lv3;
    };
    struct System {
        int id = 0;
        std::string lv1, lv2, lv3;
    };
    struct StdItem {
        std::string label, name, unit, level;
    };
    struct LibRow {
        std::string pk, libName, libType, location, chapterLabel, chapter, sectionLabel, section;
        std::string code, name, characteristic, unit, timePt, unitProjKey;
        double quantity = 0, unitPrice = 0, sumPrice = 0;
    };
    struct LibRows {
        bool same = false;
        std::vector<LibRow> rows;
    };
    struct Lib {
        std::string libType, name;
    };
    struct Figure {
        std::int64_t unitProj = 0;
        std::string type;
        double quantity = 0, unitPrice = 0, sumPrice = 0;
    };
    struct Resource {
        std::string code, name, attr, resType, spec, unit;
        std::vector<Figure> projs;
    };
    struct Filter {
        std::string name, mode;
        std::vector<std::string> values;
    };
    // One analysed row: the sums over a unit project's items of one library and code.
    struct Analysed {
        std::int64_t unitProj = 0;
        std::string code, name, characteristic, unit, libName, levelLabel;
        double quantity = 0, unitPrice = 0, sumPrice = 0;
        double rgf = 0, clf = 0, jxf = 0, glf = 0, lr = 0, sj = 0;
    };
    struct DataType {
        std::string dataType, projAttr, unitProjKey;
    };

    using ServiceHalf::ServiceHalf;

    // The structure of a cost version: false when the caller sees no such version.
    OrFault<bool> Structure(const std::string& sid, int version, std::vector<Node>& nodes, std::vector<Rel>& rels);
    OrFault<std::vector<int>> ModelTypes(const std::string& sid, std::int64_t unitProj);
    OrFault<std::vector<Level>> Levels(const std::string& sid, std::int64_t unitProj, int modelType);
    OrFault<std::vector<std::string>> Floors(const std::string& sid, std::int64_t unitProj);
    OrFault<std::vector<System>> Systems(const std::string& sid, std::int64_t unitProj);
    // The distinct standard items of `kind` of the unit projects, of one library when it is named.
    OrFault<std::vector<StdItem>> StdItems(const std::string& sid, const char* kind,
                                           const std::vector<std::string>& keys, const std::string& libName);
    // A library's rows the caller sees; `same` and no rows when the caller holds `recNum` of them.
    OrFault<LibRows> LibraryRows(const std::string& sid, const char* kind, const std::string& libName, int recNum);
    OrFault<std::vector<Lib>> Libraries(const std::string& sid, const std::vector<std::string>& keys);
    // The distinct resource items of the unit projects, of one type (人工, 材料, 机械) when named.
    OrFault<std::vector<Resource>> Resources(const std::string& sid, const std::vector<std::int64_t>& unitProjs,
                                             const std::string& typeName);
    OrFault<std::vector<Analysed>> AnalyseItems(const std::string& sid, const std::string& type,
                                                const std::vector<Filter>& filters);
    // One item per resource with one figure per unit project.
    OrFault<std::vector<Resource>> AnalyseResources(const std::string& sid, const std::vector<Filter>& filters);
    OrFault<std::vector<DataType>> DataTypes(const std::string& sid, const std::vector<std::string>& keys);
    // The consumption lookup, which no client calls: nothing, to a caller with the right to open.
    std::optional<ServiceFault> Consumption(const std::string& sid);

private:
    struct Access {
        Caller caller;
        bool prices = false;
    };
    // The caller with the right to open, and whether it may see prices; or the fault.
    std::optional<ServiceFault> Admit(const std::string& sid, Access& access);
    bool Visible(const Access& access, std::int64_t unitProj);
    std::vector<std::int64_t> VisibleOf(const Access& access, const std::vector<std::int64_t>& unitProjs);
};

}  // namespace platform_server
