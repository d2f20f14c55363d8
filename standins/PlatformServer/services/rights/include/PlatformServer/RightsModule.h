#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The rights service half: roles, who may see and upload the project series, the enterprises'
// storage quotas and the checks before an upload. Needs the user, project and organ services'
// tables.
const ServiceModule& RightsModule();

constexpr int kRightsSchemaVersion = 5;
extern const char* const kRightsSchemaStep;
constexpr const char* kRightsServicePath = "/qx/webservice/sys/authService";

// The logic of the rights service. Texts are UTF-8; ids of another enterprise select nothing.
class RightsService : public ServiceHalf {
public:
    static constexpr const char* kRightUpload = "01001001";     // 上传工程
    static constexpr const char* kRightAuthorise = "01001006";  // 工程授权

    // The answers of the role calls.
    static constexpr const char* kSameName = "SAMENAME";
    static constexpr const char* kNotDefined = "NOTDEF";
    static constexpr const char* kDone = "TRUE";

    static constexpr const char* kFaultNoUnit = "单位工程不存在";
    static constexpr const char* kFaultNoDepartment = "指定项目部不存在";
    static constexpr const char* kFaultModelExists = "单位工程已有该模型: ";
    static constexpr const char* kFaultUnknownModel = "未知的模型代码: ";

    struct Role {
        std::int64_t id = 0;
        std::string name, rights, remarks;
        int permissions = 0;
    };
    struct User {
        std::int64_t id = 0;
        std::string name;
    };
    struct Space {
        std::int64_t surplus = 0;
        std::string token;  // empty when the file does not fit
    };
    struct ZjUpdate {
        bool update = false;
        std::int64_t deptId = 0, proxyId = 0;
        std::string modelAttr;
    };
    struct SlUpdate {
        bool update = false;
        std::int64_t deptId = 0, unitId = 0;
        std::string unitName;
        std::vector<std::pair<std::int64_t, std::string>> models;  // (series, model code)
    };
    struct ProxyKey {
        int parentId = 0, parentType = 0;
        std::string guid, name, modelCode, attr;
    };

    using ServiceHalf::ServiceHalf;

    OrFault<std::vector<Role>> Roles(const std::string& sid);
    // The new role's id, kSameName, or kNotDefined for an empty name.
    OrFault<std::string> AddRole(const std::string& sid, const Role& role);
    // kDone, kSameName, or kNotDefined for an unknown role or an empty name.
    OrFault<std::string> EditRole(const std::string& sid, std::int64_t id, const std::string& name,
                                  const std::string& remarks);
    OrFault<bool> SetRoleRights(const std::string& sid, std::int64_t id, const std::string& rights);
    // Deletes the roles of `ids` that no user holds; true when every one given was deleted.
    OrFault<bool> DeleteRoles(const std::string& sid, const std::string& ids, std::string& deleted);

    OrFault<std::vector<std::int64_t>> VisibleSeries(const std::string& sid);
    OrFault<std::vector<User>> Uploaders(const std::string& sid, std::int64_t series);
    OrFault<std::vector<User>> AuthorisedUsers(const std::string& sid, std::int64_t series);
    // Replaces the series' authorised users; false (nothing changed) when the series or a user is
    // not of the caller's enterprise.
    OrFault<bool> SetAuthorisedUsers(const std::string& sid, std::int64_t series, const std::vector<int>& users);
    OrFault<std::vector<std::int64_t>> AllProjectUsers(const std::string& sid);
    OrFault<std::vector<User>> DepartmentUsers(const std::string& sid, std::int64_t dept);

    OrFault<Space> FreeSpace(const std::string& sid, std::int64_t fileSize);
    OrFault<ZjUpdate> ZjUpdateOf(const std::string& sid, const std::string& guid);
    OrFault<SlUpdate> SlUpdateOf(const std::string& sid, const std::string& guid);
    // Makes a series for the unit item `parentId` and answers its id; type 2 also files it as the
    // unit's model.
    OrFault<std::int64_t> AddProxyKey(const std::string& sid, const ProxyKey& key);
};

}  // namespace platform_server
