/*
 * Turns a project record into the StProjInfo structure, field by field.
 */
#include "Reservoir/IActionLog.h"
#include "Reservoir/ProjectRecords.h"

// Spare1, Spare2 and AttrNickName are not carried over, so their counterparts keep whatever a new
// StProjInfo starts with.
StProjInfo ToProjInfo(const ProjectRecord& r)
{
    StProjInfo info;
    info.projId = r.ProjId;
    info.projName = r.ProjName;
    info.guid = r.Guid;
    info.md5 = r.Md5;
    info.projType = r.ProjType;
    info.deptId = r.DeptId;
    info.uploadDate = r.UploadDate;
    info.createDate = r.CreateDate;
    info.uploadUser = r.UploadUserName;
    info.projMemo = r.ProjMemo;
    info.status = r.Status;
    info.projSize = r.ProjSize;
    info.zjCount = r.ZjCount;
    info.proxyId = r.ProxyId;
    info.processStatus = r.ProcessStatus;
    info.projAttr = r.ProjAttr;
    return info;
}
