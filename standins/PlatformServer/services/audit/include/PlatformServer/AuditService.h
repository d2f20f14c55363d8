#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kAuditServicePath = "/qx/webservice/am/auditService";

// The logic of the audit report service. A report is about one department (the filter "deptid",
// which the client calls its unit project) of the caller's enterprise, and a non-administrator's
// departments: the processed quantity series filed under it, or those of them "proxyid" names; its values are taken per attribute key ("ProjAttr": side "SLYS"
// or "SLSG", "-", attribute, and for the model "SLMD" the time kinds "_Plan" and "_Fact"). Every
// call needs 审核分析 and 与价相关. Texts are UTF-8.
class AuditService : public ServiceHalf {
public:
    static constexpr const char* kRightAudit = "01003001";  // 审核分析
    static constexpr const char* kRightPrice = "01000100";  // 与价相关

    static constexpr const char* kFilterDept = "deptid";
    static constexpr const char* kFilterAttr = "ProjAttr";
    static constexpr const char* kFilterMonth = "month";
    // The processed sources of the unit project (series ids): the facts are narrowed to them.
    static constexpr const char* kFilterProxy = "proxyid";
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kFaultBadValue = "过滤值无效: ";
    static constexpr const char* kFaultUnknownReport = "未知的报表类型: ";

    struct Filter {
        std::string name;
        int mode = 0;
        std::vector<std::string> values;
    };

    // The reports made by grouping facts. Each report's texts per group are listed beside it.
    enum class Report {
        Level,            // level path, level code, discipline
        QtyAndPrice,      // is-bill ("1"/"0"), code, name, characteristic, unit, discipline, level path, level code
        UnitProjTarget,   // series name, series kind (one group)
        GJMaster,         // series name, series kind (one group)
        GjQty,            // grade, floor
        GjGradeDiameter,  // grade, diameter
        GjComponent,      // floor, component, sub-component
        Lap,              // lap type, diameter
        TJSWL,            // name, unit, specification
        AzMaterial,       // profession, component, sub-component, name, calculation, characteristic, unit, index
        AzAnnex,          // profession, component, name, characteristic, unit
    };

    // One group of a report: its texts, and per chosen key (in the caller's order) the summed
    // quantity and amount (quantity x price).
    struct Group {
        std::vector<std::string> texts;
        std::vector<double> qty, amount;
        std::int64_t series = 0;  // the series of the group's first fact
    };
    struct Grouped {
        std::int64_t series = 0;  // the first series reported on; 0 when none
        std::vector<std::string> keys;
        std::vector<Group> groups;
        double area = 0;  // the series' total areas summed, for the values per square metre
    };

    // One bill or norm item under one key and one time kind (1 plan, 2 actual), with its span.
    struct TimeRow {
        std::vector<std::string> texts;  // as Report::QtyAndPrice
        std::string key;
        int timeType = 1;
        std::time_t begin = 0, end = 0;
        double qty = 0, price = 0;
    };
    struct Timed {
        std::vector<TimeRow> rows;
        double area = 0;
    };

    struct Areas {
        std::string total, tj, gj, az;
    };

    using ServiceHalf::ServiceHalf;

    // `text` is the report type: a tab ("total", "tjProj", "gjProj", "azProj"; empty is "total"),
    // the quantity kind of TJSWL ("混凝土", "模板", "脚手架") or the material report of AzMaterial
    // ("xhlReport", "superHighReport"; empty is both).
    OrFault<Grouped> Summarise(const std::string& sid, Report report, const std::vector<Filter>& filters,
                               const std::string& text);
    // The items of the tab under each key and time kind; with "month" ("YYYY-MM") only the rows
    // whose span touches that month (local time).
    OrFault<Timed> TimeRows(const std::string& sid, const std::vector<Filter>& filters, const std::string& tab);
    // The department's four areas, its series' areas summed; none for a department without any.
    OrFault<std::optional<Areas>> AreasOf(const std::string& sid, std::int64_t department);

private:
    struct Query;
    std::optional<ServiceFault> Admit(const std::string& sid, Caller& caller);
    bool Visible(const Caller& caller, std::int64_t series);
    std::vector<std::int64_t> SeriesOf(const Caller& caller, std::int64_t department);
    std::optional<ServiceFault> Parse(const Caller& caller, const std::vector<Filter>& filters, Query& query);
    double TotalArea(const std::vector<std::int64_t>& series);
};

}  // namespace platform_server
