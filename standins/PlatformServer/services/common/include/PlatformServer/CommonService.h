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
constexpr const char* kCommonServicePath = "/qx/webservice/common/slService";

// The logic of the common service. Ids are project series of the caller's enterprise (others
// select nothing); texts are UTF-8. Every call needs a live session.
class CommonService : public ServiceHalf {
public:
    static constexpr const char* kRightImport = "01002001";    // 数据导入
    static constexpr const char* kRightEditNode = "01007001";  // 编辑项目节点

    static constexpr const char* kDimPpid = "PPid";
    static constexpr const char* kDimPpidFloor = "PPId_Floor";
    static constexpr const char* kModeEqual = "==";
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kWordsDeleted = "删除成功";
    static constexpr const char* kWordsNoSuchAttr = "属性不存在: ";
    static constexpr const char* kWordsAttrInUse = "属性正在被其他用户编辑: ";

    struct Filter {
        std::string name, mode;
        std::vector<std::string> values;
    };
    struct Area {
        std::int64_t ppid = 0;
        std::string area;
    };
    struct DataType {
        std::int64_t ppid = 0;
        std::string attribute, code;
    };
    struct Status {
        std::int64_t id = 0, ppid = 0;
        std::string attribute, dataType, userName;
        int status = 0;
        std::time_t rectime = 0;
    };
    struct DeleteResult {
        bool success = false;
        std::string message;
    };

    using ServiceHalf::ServiceHalf;

    // The areas of the series the filters name, one per series in id order: "PPid" "==" gives the
    // newest version's area; "PPId_Floor" values ("<series>&<floor>") give the sum of the named
    // floors' areas of a series "PPid" does not name. The filters are united.
    OrFault<std::vector<Area>> Areas(const std::string& sid, const std::vector<Filter>& filters);
    OrFault<std::vector<std::string>> DataTypes(const std::string& sid, std::optional<int> ppid,
                                                const std::string& attribute);
    OrFault<std::vector<DataType>> AnalysisInfo(const std::string& sid, const std::vector<int>& ppids);
    OrFault<std::vector<Status>> StatusesOf(const std::string& sid, const std::vector<int>& ppids);
    OrFault<std::optional<Status>> StatusOf(const std::string& sid, std::optional<int> ppid,
                                            const std::string& attribute, const std::string& dataType);
    // Status 1 takes (series, attribute) for the caller unless another user holds it; 0 releases
    // the caller's. False when refused; nothing changes then.
    OrFault<bool> SetStatus(const std::string& sid, std::optional<int> ppid, const std::string& attribute,
                            const std::string& dataType, int status);
    // Removes the attributes' data types and statuses, all or none.
    OrFault<DeleteResult> DeleteAttributes(const std::string& sid, std::optional<int> ppid,
                                           const std::vector<std::string>& attributes);

private:
    bool SeriesOfCaller(const Caller& caller, std::int64_t ppid);
};

}  // namespace platform_server
