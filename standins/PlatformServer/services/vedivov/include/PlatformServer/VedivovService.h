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

// The web service's path.
constexpr const char* kVedivovServicePath = "/qx/webservice/qx/vedivovService";

// The logic of the cockpit service. A project is a quantity series (its proxy id); a caller sees
// the series of its enterprise, and a non-administrator only those of its departments: another
// series answers like one without data. Texts are UTF-8; dates are seconds since 1970 UTC and the
// filters' days ("%Y-%m-%d") are local days.
class VedivovService : public ServiceHalf {
public:
    static constexpr const char* kRightCockpit = "01005001";  // 驾驶舱
    static constexpr const char* kRightPrice = "01000100";    // 与价相关
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";

    enum class Kind { QD, DE };
    // 1 plan, 2 actual: the time kinds of the cost items.
    static constexpr int kTimePlan = 1;
    static constexpr int kTimeFact = 2;

    struct Filter {
        std::string name, mode;
        std::vector<std::string> values;
    };
    // An absent date is nullopt.
    using Date = std::optional<std::time_t>;
    struct Summary {
        std::string levelInfo, label, name, floor;
        Date planStart, planEnd, factStart, factEnd;
    };
    struct Detail {
        std::string attr, unit, characteristic;
        double quantity = 0, unitPrice = 0;
        Date begin, end;
    };
    struct CostItem {
        std::string attr;
        int timeType = 0;
        double price = 0;
        Date begin, end;
    };
    struct Period {
        Date planStart, planEnd, factStart, factEnd;
    };

    using ServiceHalf::ServiceHalf;

    // The tasks whose earlier start lies in the "sttime" "<>" days (both included), of the
    // "projType" "==" kind; in start order.
    OrFault<std::vector<Summary>> Summaries(const std::string& sid, Kind kind, int proxyId,
                                            const std::vector<Filter>& filters);
    // The details of the tasks that "projqdlabel"/"projdelabel", "projqdname"/"projdename",
    // "floor", "projType" select; "timetype" ("plan", "fact" or empty for plan) picks the span the
    // rows carry and, with "begintime" and "endtime", the days it must run on. Prices are 0
    // without 与价相关.
    OrFault<std::vector<Detail>> Details(const std::string& sid, Kind kind, int proxyId,
                                         const std::vector<Filter>& filters);
    // One item per task, attribute and time kind: the task's span of that kind and Σ quantity ×
    // unit price. An empty project type selects every task.
    OrFault<std::vector<CostItem>> Costs(const std::string& sid, Kind kind, int proxyId, const std::string& projType);
    OrFault<bool> HasItems(const std::string& sid, Kind kind, int proxyId);
    // The earliest starts and latest ends of the tasks and entities; nullopt without any.
    OrFault<std::optional<Period>> EntirePeriod(const std::string& sid, int proxyId);
    // The entities whose later end lies in the "edtime" "<>" days, as
    // "group@component@planSt@planEnd@factSt@factEnd#..." with local "YYYY-MM-DD hh:mm:ss" dates
    // (an absent one empty).
    OrFault<std::string> Entities(const std::string& sid, int proxyId, const std::vector<Filter>& filters);
    // The given versions (project ids) that have a 3-D file record of their own, in the given order.
    OrFault<std::vector<int>> With3DFiles(const std::string& sid, const std::vector<int>& ids);

private:
    // True when the caller may see the series.
    bool Visible(const Caller& caller, std::int64_t series);
};

}  // namespace platform_server
