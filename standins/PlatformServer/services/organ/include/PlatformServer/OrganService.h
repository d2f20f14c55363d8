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
constexpr const char* kOrganServicePath = "/qx/webservice/sys/orgService";

// The logic of the organisation service. Every call needs a live session and sees only the
// session's enterprise (ids of another enterprise select nothing); texts are UTF-8. The changes
// to items and locks need the right to edit project nodes and are refused while another user
// holds the department's lock; each change is one transaction.
class OrganService : public ServiceHalf {
public:
    static constexpr const char* kRightEditNode = "01007001";  // 编辑项目节点

    static constexpr const char* kAnswerTrue = "true";
    static constexpr const char* kAnswerDeleted = "success";  // the structure editor requires this word
    static constexpr const char* kWordsAdded = "添加成功";
    static constexpr const char* kWordsNoDept = "部门不存在";
    static constexpr const char* kWordsNoItem = "节点不存在";
    static constexpr const char* kWordsNoParent = "上级节点不存在";
    static constexpr const char* kWordsBadType = "节点类型无效";
    static constexpr const char* kWordsUnderUnit = "单位工程下不能添加节点";
    static constexpr const char* kWordsSameName = "同级节点中已有同名节点: ";
    static constexpr const char* kWordsHasModels = "该单位工程已关联工程，不能删除";
    static constexpr const char* kWordsLockedBy = "项目节点正由其他用户编辑: ";
    static constexpr const char* kFaultStore = "数据保存失败";

    enum ItemType { kBidSection = 1, kSingleItem = 2, kUnit = 3 };
    static constexpr std::int64_t kTop = -1;  // the parent of a department's top items

    struct Organisation {
        std::int64_t id = 0, parentId = 0;
        std::string name;
    };
    struct Department {
        std::int64_t id = 0, organisationId = 0;
        std::string name, manager, remarks;
        int local = 0;
        bool hasPlan = false;
        std::optional<std::time_t> start, end;
    };
    struct Item {
        std::int64_t id = 0, departmentId = 0, parentId = kTop;
        int type = 0, sort = 0;
        std::string code, name, projType;
    };
    struct UnitModel {
        std::int64_t departmentId = 0, unitId = 0, proxyId = 0;
        std::string code;
        bool hasPlan = false, hasVedivov = false;
    };
    struct NewItem {
        std::int64_t parentId = kTop, departmentId = 0;
        int type = 0;
        std::string code, name, projType;
    };
    struct Added {
        std::int64_t id = 0;
        std::string tip;
    };
    struct Position {
        std::int64_t id = 0;
        int sort = 0;
    };
    struct LockState {
        bool locked = false;
        std::string holder;  // the holder's user name while locked
    };

    using ServiceHalf::ServiceHalf;

    OrFault<std::vector<Organisation>> Organisations(const std::string& sid);
    OrFault<std::vector<Department>> Departments(const std::string& sid);
    // The departments of the member `userId` (decimal); another member's only for a caller who
    // may administer users.
    OrFault<std::vector<Department>> DepartmentsOfUser(const std::string& sid, const std::string& userId);

    // The items of the departments, each department's tree from the top down, siblings in sort order.
    OrFault<std::vector<Item>> Items(const std::string& sid, const std::vector<int>& departmentIds);
    OrFault<std::vector<UnitModel>> UnitModels(const std::string& sid, const std::vector<int>& departmentIds);

    // A new item under the top or under an item of the same department that is no unit, with a
    // name no sibling has; a refusal is a fault with the reason.
    OrFault<Added> AddItem(const std::string& sid, const NewItem& item);
    // "true", or why nothing changed. An absent text keeps the item's.
    OrFault<std::string> UpdateItem(const std::string& sid, std::int64_t id, const std::optional<std::string>& code,
                                    const std::optional<std::string>& name);
    // All positions or none.
    OrFault<bool> SortItems(const std::string& sid, const std::vector<Position>& positions);
    // "success" when the item went with every item below it; why it stays when a unit model hangs
    // below it (the editor asks before it deletes an item with children).
    OrFault<std::string> DeleteItem(const std::string& sid, std::int64_t id);
    // True when the item or an item below it has a unit model.
    OrFault<bool> HasUnitProject(const std::string& sid, std::int64_t id);

    // A lock counts only while its holder has a live session.
    OrFault<LockState> LockOf(const std::string& sid, std::int64_t departmentId);
    // True when the lock was free or is the caller's (it is the caller's then).
    OrFault<bool> Lock(const std::string& sid, std::int64_t departmentId);
    // Releases the caller's lock; false while another user holds it.
    OrFault<bool> Unlock(const std::string& sid, std::int64_t departmentId);

private:
    bool DepartmentOfCaller(const Caller& caller, std::int64_t departmentId);
    std::optional<Item> ItemOfCaller(const Caller& caller, std::int64_t id);
    // The user holding the department's lock with a live session, other than the caller.
    std::optional<std::string> OtherHolder(const Caller& caller, std::int64_t departmentId);
    bool SiblingNamed(const Item& item, const std::string& name);
};

}  // namespace platform_server
