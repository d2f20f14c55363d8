#pragma once

#include <cstdint>

#include "os/CString.h"

// The records of the project cache that modules read across libraries: a project version, a project
// attribute, the change list the main window receives, the extraction status of an uploaded project,
// and the model reference records the organisation trees keep.

// One uploaded version of a project. A series is all versions sharing one ProxyId.
struct ProjectRecord {
    int32_t ProjId = -1;
    CString ProjName;
    CString Guid;
    CString Md5;
    CString ProjType;  // "造价工程", "土建预算", ... ; "Revit" versions are never cached
    int32_t DeptId = -1;
    CString UploadDate;  // "%Y-%m-%d %H:%M:%S"
    CString CreateDate;  // "%Y-%m-%d %H:%M:%S"
    CString UploadUserName;
    CString ProjMemo;
    int32_t Status = -1;  // flags; kStatusProcessed marks a processed version
    int32_t ProjSize = -1;
    int32_t ZjCount = -1;
    int32_t ProxyId = -1;
    int32_t Spare1 = 3;
    CString ProcessStatus;  // "处理成功" once processed
    CString Spare2;
    CString AttrNickName;  // of cost projects: the display name of ProjAttr
    CString ProjAttr;

    static constexpr int32_t kStatusProcessed = 8;
};

// One project attribute: its code and the names shown for it.
struct AttrNickNameRecord {
    int32_t Id = -1;
    int32_t AttrConfig = -1;
    CString ProjAttr;
    CString ProjAttrName;
    CString NickName;
};

// Posted to the main window with a heap std::vector<ProjChangeItem>* as wParam (lParam 0): the listed
// versions left the project cache. The window frees the list.
constexpr unsigned WM_PROJECTS_CHANGED = 7024;

struct ProjChangeItem {
    int32_t Kind = 1;
    int32_t ProjId = -1;
    int32_t ProxyId = -1;
    CString ProjType;
};

// The extraction status of one uploaded project: asked with ProxyProjId and ProjMd5, answered with
// ProjRes ("处理成功" and "处理失败" are final).
struct ExtractStatusItem {
    int32_t ProxyProjId = 0;
    CString ProjMd5;
    CString ProjRes;
};

// A unit model shown below a unit item of the project-structure tree.
struct UnitModelRefRecord {
    int32_t nModelId = -1;
    int32_t nItemId = -1;
    CString strItemName;
    CString strItemExtra;
    CString strModelType;
    CString strModelName;
};

// A cost unit project's model node of the cost tree.
struct ZjModelRefRecord {
    int32_t nProxyId = -1;
    int32_t nSeq = 0;
    int32_t nDeptId = -1;
    CString strProjName;
    CString strNodeId;
    CString strNodeName;
    CString strCaption;  // project name, then the node name in brackets
};
