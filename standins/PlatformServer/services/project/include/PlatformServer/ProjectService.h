#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The server half of the project web service: the enterprise's project series (a serial, the
// proxyId of the wire) and their uploaded versions (projId), with departments, kinds, status and
// processing status, unit projects with areas and 3-D files, prices and attribute nicknames.
// Every call needs a live session and the right its operation asks for; it sees only the
// projects of the session's enterprise. Texts are UTF-8.
class ProjectService : public ServiceHalf {
public:
    // Function codes of the rights table that the operations ask for.
    static constexpr const char* kRightUpload = "01001001";    // 上传工程
    static constexpr const char* kRightOpen = "01001002";      // 打开工程
    static constexpr const char* kRightDelete = "01001003";    // 删除工程
    static constexpr const char* kRightHistory = "01001004";   // 历史工程
    static constexpr const char* kRightEditNode = "01007001";  // 编辑项目节点
    static constexpr const char* kRightPrice = "01000100";     // 与价相关

    // Project kinds (projtype) and processing states.
    // The kinds of series, the texts the clients compare.
    static constexpr const char* kKindCivil = "土建预算";
    static constexpr const char* kKindInstall = "安装预算";
    static constexpr const char* kKindRebar = "钢筋预算";
    static constexpr const char* kKindCost = "造价工程";
    static constexpr const char* kKindRevit = "Revit";
    // The kind of a unit item's project type: the discipline word ("土建") or the kind itself.
    static std::string KindOfProjType(const std::string& projType)
    {
        const char* const pairs[][2] = {
            {"土建", kKindCivil}, {"安装", kKindInstall}, {"钢筋", kKindRebar}, {"造价", kKindCost}};
        for (const auto& p : pairs)
            if (projType == p[0]) return p[1];
        return projType;
    }
    static constexpr const char* kProcessWaiting = "待处理";
    static constexpr const char* kProcessRunning = "处理中";
    static constexpr const char* kProcessDone = "处理成功";
    static constexpr const char* kProcessFailed = "处理失败";

    // Version status: uploaded but not yet confirmed, confirmed.
    static constexpr int kStatusUploading = 0;
    static constexpr int kStatusUploaded = 1;

    static constexpr int kDefaultPageSize = 20;
    static constexpr int kMaxPageSize = 500;

    // verMark of batDelPro: the whole series of each id, not only the version. batMovePro always
    // moves the named versions alone (the client sends "1" and rebuilds its cache from the history).
    static constexpr const char* kVerMarkAllVersions = "1";
    // proType of batMovePro that matches every kind.
    static constexpr const char* kProTypeAnyKind = "1";

    static constexpr const char* kWordsDepartmentUnknown = "部门不存在!";
    static constexpr const char* kWordsAlreadyUploaded = "该工程已上传,无需重复上传!";
    static constexpr const char* kWordsSerialUnknown = "项目不存在!";
    static constexpr const char* kFaultBadIds = "工程编号列表无效";
    static constexpr const char* kFaultNoSuchProject = "工程不存在";
    static constexpr const char* kFaultUnknownFilter = "未知的过滤维度: ";
    static constexpr const char* kFaultBadFact = "过滤值不是编号: ";
    static constexpr const char* kFaultNoSuchUser = "用户不存在";

    using ServiceHalf::ServiceHalf;

    // One uploaded version with its series' fields.
    struct ProjectRow {
        std::int64_t id = 0;
        std::int64_t serialId = 0;
        std::int64_t deptId = 0;
        std::string name;
        std::string kind;
        std::string projAttr;
        int classify = 0;
        std::string guid;
        std::string md5;
        std::string memo;
        int size = 0;
        int status = 0;
        std::string processStatus;
        int progress = 0;
        std::optional<int> zjCount;
        std::time_t createDate = 0;
        std::time_t uploadDate = 0;
        std::string uploadUser;
    };
    struct ProjectPage {
        int pageCount = 0;
        std::vector<ProjectRow> projects;
    };
    struct BatchResult {
        std::string ids;  // "12#34#": the ids the call acted on
        bool operateStatus = false;
    };
    struct UploadCheck {
        bool mayUpload = false;
        std::string words;
    };
    struct Filter {
        std::string name;
        int mode = 0;  // 0: the facts, 1: everything but the facts
        std::vector<std::string> facts;
    };
    struct Area {
        std::int64_t id = 0;
        std::string area;
    };
    struct PriceItem {
        std::int64_t projId = 0;
        std::string characteristic, label, name, price, unit;
    };
    struct Operation {
        std::int64_t projId = 0;
        int etlType = 0;
        int aggrType = 0;
    };
    struct StatusTexts {
        std::int64_t projId = 0;
        std::optional<std::string> fqStatus, qxStatus;
    };
    struct ExtractState {
        std::int64_t proxyProjId = 0;
        std::string md5;
        std::optional<std::string> result;
    };
    struct AttrNickName {
        std::int64_t id = 0;
        int attrConfig = 0;
        std::string nickName, attr, attrName;
    };

    OrFault<std::string> IsGuidExist(const std::string& sid, const std::string& guid, const std::string& createDate);
    OrFault<std::optional<ProjectRow>> UpdateProjStatus(const std::string& sid, std::optional<int> serialId,
                                                        const std::string& projAttr, const std::string& md5);
    OrFault<bool> EditProject(const std::string& sid, std::int64_t projId, std::int64_t deptId, int status);
    OrFault<UploadCheck> IsProUpload(const std::string& sid, std::int64_t deptId, const std::string& md5,
                                     std::optional<int> serialId, const std::string& projAttr);
    OrFault<BatchResult> BatDelPro(const std::string& sid, const std::string& ids, const std::string& verMark);
    OrFault<BatchResult> BatMovePro(const std::string& sid, const std::string& ids, const std::string& verMark,
                                    const std::string& proType);
    OrFault<BatchResult> BatReturnPro(const std::string& sid, const std::string& ids);
    OrFault<std::vector<ProjectRow>> GetProInfoOfGuid(const std::string& sid, const std::string& guid);
    OrFault<bool> IsULProjectExist(const std::string& sid, std::int64_t proxyId, const std::string& md5);
    OrFault<std::vector<ProjectRow>> GetLastestProjInfo(const std::string& sid,
                                                        const std::vector<std::int64_t>& serialIds);
    OrFault<void> RefreshULProject(const std::string& sid, std::int64_t proxyId, const std::string& md5);
    OrFault<std::vector<Operation>> GetCurOperateInfo(const std::string& sid);
    OrFault<std::string> IsZjOfDept(const std::string& sid, const std::string& deptId, const std::string& kind,
                                    const std::string& md5, const std::string& guid);
    OrFault<std::optional<ProjectRow>> CopyProjInfo(const std::string& sid, const std::string& md5,
                                                    const std::string& fileName, const std::string& projAttr,
                                                    const std::string& memo);
    OrFault<std::vector<AttrNickName>> GetProjAttrNickNames(const std::string& sid);
    OrFault<std::vector<ExtractState>> GetProjectExtractStatus(const std::string& sid,
                                                               const std::vector<ExtractState>& asked);
    OrFault<std::vector<Area>> GetZJProjAreaInfo(const std::string& sid, const std::vector<Filter>& filters);
    OrFault<std::vector<Area>> GetSLProjAreaInfo(const std::string& sid, const std::vector<Filter>& filters);
    // kind "QD" or "DE"
    OrFault<bool> UpdateProjPrice(const std::string& sid, const std::string& kind, const std::vector<PriceItem>& items);
    OrFault<bool> UpdateProjectSerialName(const std::string& sid, std::optional<int> serialId, const std::string& name);
    OrFault<std::optional<std::string>> GetFilename(const std::string& sid, const std::string& unitKey);
    OrFault<ProjectPage> GetProInfoOfUserDept(const std::string& sid, int page, int pageSize,
                                              const std::string& userId);
    // Cost projects only.
    OrFault<ProjectPage> GetZjInfo(const std::string& sid, int page, int pageSize, const std::string& userId);
    OrFault<std::vector<ProjectRow>> GetHistoryProject(const std::string& sid, std::optional<int> proxyId);
    OrFault<std::vector<StatusTexts>> GetProjectStatus(const std::string& sid, const std::vector<int>& projIds);

    // The server's text form of a date (createdateStr, uploaddateStr): local time of the server.
    static std::string DateText(std::time_t when);
    // "12#34#" (also "12,34" or blanks) into ids; false when a piece is not a number.
    static bool ParseIdList(const std::string& text, std::vector<std::int64_t>& ids);

private:
    // The departments whose projects the user of `userIdText` sees ("" = the caller), or the fault.
    OrFault<void> VisibleDepartments(const Caller& caller, const std::string& userIdText,
                                     std::vector<std::int64_t>& depts);
    // A page of `userIdText`'s list, of one kind or of all.
    OrFault<ProjectPage> ListPage(const std::string& sid, const std::string& userIdText, const char* kindOnly, int page,
                                  int pageSize);
    // The page of the series in `depts`; `alsoSent`, statements of the same snapshot not stepped yet, go in the
    // same round trip as the count and the rows.
    OrFault<ProjectPage> PageOf(const Caller& caller, const std::vector<std::int64_t>& depts, const char* kindOnly,
                                int page, int pageSize, std::vector<Statement*> alsoSent = {});
    // On PostgreSQL, a page of the caller's own list as its session's last page found the caller and its
    // departments, in one round trip with the session's read; nothing when that caller or those departments are no
    // longer the session's.
    std::optional<OrFault<ProjectPage>> KeptListPage(const std::string& sid, const std::string& userIdText,
                                                     const char* kindOnly, int page, int pageSize);
    bool DepartmentOf(const Caller& caller, std::int64_t deptId);
    OrFault<BatchResult> Batch(const Caller& caller, const std::string& ids, bool wholeSerial,
                               const std::string& proType, const char* action);
    OrFault<std::vector<Area>> Areas(const Caller& caller, bool cost, const std::vector<Filter>& filters);

    // Every kSeekStep-th id of the listed series under one filter, kept until the store changes, so
    // that a page far down a list seeks to the nearest kept id instead of stepping over every series
    // before it.
    struct Seeks {
        Store::ChangeMark mark;
        std::vector<std::int64_t> ids;
    };
    static constexpr std::int64_t kSeekStep = 200;
    static constexpr std::size_t kSeeksKept = 256;
    bool SeekIds(const std::string& key, Statement& scan, std::vector<std::int64_t>& ids);

    std::mutex seeksMutex_;
    std::map<std::string, Seeks> seeks_;
    // On PostgreSQL, the caller and the departments of its own list at the last page of a session, by the
    // session's key, so that the next page reads them in its snapshot together with the session, the count and the
    // rows (kDepartmentsKept sessions at most).
    struct KeptList {
        std::int64_t userId = 0;
        std::int64_t enterpriseId = 0;
        bool admin = false;
        std::vector<std::int64_t> depts;
    };
    static constexpr std::size_t kDepartmentsKept = 256;
    std::mutex departmentsMutex_;
    std::map<std::string, KeptList> departments_;
};

}  // namespace platform_server
