#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The dispatch service half: per project series a dispatch project with its work teams, their
// dispatch bills and the bills' items, and the project's dispatch lock. Needs the user, project and
// organisation services' tables.
const ServiceModule& DispatchModule();

constexpr int kDispatchSchemaVersion = 90;
extern const char* const kDispatchSchemaStep;
constexpr const char* kDispatchServicePath = "/qx/webservice/pm/dispService";

// One node of a dispatch tree. Projects, teams and bills share one id space, so a node id names
// one node whatever its kind.
struct DispNode {
    std::int64_t id = 0;
    std::int64_t ppid = 0;  // project: the series; team: its project; bill: its team
    std::string name, reportHead, reportDesc;
    std::int64_t listOrder = 0;  // teams
    std::string userName;        // bills
    std::int64_t dispatchedAt = 0;
};

struct DispTree {
    DispNode project;
    std::vector<DispNode> teams, bills;
};

struct DispItem {
    std::string key;
    double planq = 0, adjustq = 0;
};

struct DispShare {
    std::int64_t billId = 0, teamId = 0;
    double planq = 0, adjustq = 0;
};

struct DispLockState {
    bool granted = false;
    std::string userName;
    std::int64_t lockedAt = 0;  // seconds since 1970 UTC
};

class DispatchService : public ServiceHalf {
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* kRightManage = "01004001";    // 施工管理
    static constexpr const char* kRightEditBill = "01004002";  // 编辑派工单
    static constexpr const char* kBillPrefix = "派工单";

    DispatchService(Store& store, SessionTable& sessions, std::chrono::seconds lockTime = std::chrono::seconds(180))
        : ServiceHalf(store, sessions), lockTime_(lockTime)
    {}

    // The lock of the series' dispatch project: granted when free, expired or the caller's user's;
    // otherwise the holder and when it was taken.
    OrFault<DispLockState> Lock(const std::string& sid, std::int64_t proxyId);
    // Act on the caller's session's locks; true when it held one.
    OrFault<bool> Unlock(const std::string& sid);
    OrFault<bool> Live(const std::string& sid);

    OrFault<bool> Tree(const std::string& sid, std::int64_t proxyId, DispTree& tree);
    OrFault<std::vector<DispItem>> TeamItems(const std::string& sid, std::int64_t teamId);
    OrFault<std::vector<DispItem>> ProjectItems(const std::string& sid, std::int64_t proxyId);
    OrFault<std::vector<DispItem>> BillItems(const std::string& sid, std::int64_t billId);
    OrFault<std::vector<DispShare>> Shares(const std::string& sid, const std::string& key);

    // The changes: each needs the caller's lock on the project of the node it names.
    OrFault<bool> AddTeam(const std::string& sid, std::int64_t proxyId, const std::string& name, DispNode& team);
    OrFault<bool> AddBill(const std::string& sid, std::int64_t proxyId, std::int64_t teamId,
                          const std::string& description, const std::vector<DispItem>& items, DispNode& bill);
    OrFault<bool> AdjustBill(const std::string& sid, std::int64_t billId, const std::vector<DispItem>& items);
    OrFault<bool> DeleteBill(const std::string& sid, std::int64_t billId);
    OrFault<bool> DeleteTeam(const std::string& sid, std::int64_t teamId);
    // kind: 0 project, 1 team, 2 bill.
    OrFault<bool> SetReport(const std::string& sid, int kind, std::int64_t nodeId, const std::string& head,
                            const std::string& desc);

private:
    struct Change;
    // For a manager: the items `sql` selects, its parameters the node's ID and the caller's
    // enterprise.
    OrFault<std::vector<DispItem>> ItemsOfNode(const std::string& sid, const char* sql, std::int64_t id);
    // Authorizes the caller of a change (and `extraRight` when given); then FindNode and Locked.
    std::optional<ServiceFault> BeginChange(const std::string& sid, const char* extraRight, Change& change);
    // The node of `kind` in the caller's enterprise and the dispatch project it lies in; false when
    // there is none.
    bool FindNode(Change& change, int kind, std::int64_t nodeId);
    // True when the caller's session holds the project's lock; the fault to answer otherwise.
    std::optional<ServiceFault> Locked(const Change& change);
    // The dispatch project of the enterprise's series, made when `create` and missing; 0 when the
    // series is not the enterprise's.
    std::int64_t ProjectOf(std::int64_t enterpriseId, std::int64_t proxyId, bool create);
    // A lock counts while its session is live and its last lock or live call is recent enough.
    bool LockCounts(const std::string& sessionKey, std::int64_t liveAtMs);
    static std::int64_t NowMs();

    std::chrono::seconds lockTime_;
};

}  // namespace platform_server
