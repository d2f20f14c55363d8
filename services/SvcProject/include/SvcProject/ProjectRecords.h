#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"

// Plain records that the project services fill or read. Records handed out in lists of pointers
// belong to the receiver, who deletes them.

// A project of the data layer's project lists.
struct StProjInfo {
    int projId = -1;
    CString projName;
    CString guid;
    CString md5;
    CString projType;
    int deptId = -1;
    CString uploadDate;
    CString createDate;
    CString uploadUser;
    CString projMemo;
    int status = -1;
    int projSize = -1;
    int zjCount = -1;
    int proxyId = -1;
    int nReserved = 3;  // the data layer's; these services never set it
    CString processStatus;
    CString strReserved1;  // the data layer's
    CString strReserved2;  // the data layer's
    CString projAttr;
};

// One project serial asked about by getLastestProjInfo.
struct StSerialProjInfo {
    int serialId = 0;
    std::wstring projAttr;
};

// One uploaded cost-estimate file.
struct StZjInfo {
    int id = 0;
    CString fileName;
    CString description;
    CString projGuid;
    CString projMd5;
    CString uploadUser;
    CString createTime;
    CString uploadTime;
};

// The display name of one project attribute.
struct StProjAttrNickName {
    int id = -1;
    int attrConfig = -1;
    CString projAttr;
    CString projAttrName;
    CString nickName;
};

// The area of one cost-estimate unit project.
struct StZJProjArea {
    std::int64_t unitProjId = 0;
    double area = 0.0;
};

// One priced bill (QD) or norm (DE) item.
struct StProjPriceItem {
    int projId = -1;
    int nReserved = 1;  // the price import's
    std::wstring label;
    std::wstring name;
    std::wstring characteristic;
    std::wstring unit;
    std::wstring price;        // as the user entered it
    std::wstring strReserved;  // the price import's
};

// One current processing operation of the server.
struct StCurOperateInfo {
    int projId = 0;
    int etlType = 0;
    int aggrType = 0;
};

// An uploaded project whose extraction state is asked for.
struct StProjExtractKey {
    int proxyProjId = 0;
    CString projMd5;
};

// Two status texts of one project (fqStatus and qxStatus, or projMd5 and projRes).
struct StProjStateInfo {
    int projId = 0;
    CString firstText;
    CString secondText;
};
