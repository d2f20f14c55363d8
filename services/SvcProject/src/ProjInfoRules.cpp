#include "ProjInfoRules.h"

#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {
namespace {

void SetInt(const int* value, int& field)
{
    if (value) field = *value;
}
void SetUtf8(const std::string* value, CString& field)
{
    if (value) field = Utf8ToWide(*value);
}
void SetAnsi(const std::string* value, CString& field)
{
    if (value) field = TKVX_TOOLBOX::ReplyAnsiToWide(*value);
}
void SetLocalTime(const std::time_t* value, CString& field)
{
    if (value) field = LocalTimeText(*value);
}

// The fields every rule reads the same way.
template <class Record>
void FillCommon(const Record& p, StProjInfo& info)
{
    SetInt(p.projId, info.projId);
    SetUtf8(p.projname, info.projName);
    SetAnsi(p.guid, info.guid);
    SetAnsi(p.md5, info.md5);
    SetUtf8(p.projtype, info.projType);
    SetInt(p.deptId, info.deptId);
    SetUtf8(p.uploadusrname, info.uploadUser);
    SetUtf8(p.projmemo, info.projMemo);
    SetInt(p.status, info.status);
    SetInt(p.projsize, info.projSize);
    SetInt(p.proxyId, info.proxyId);
}

}  // namespace

void FillFromProInfo(const ProjectSoap::ns1__proInfo& p, StProjInfo& info)
{
    FillCommon(p, info);
    SetAnsi(p.uploaddateStr, info.uploadDate);
    SetAnsi(p.createdateStr, info.createDate);
    info.zjCount = p.zjCount ? *p.zjCount : 0;
    info.processStatus = TKVX_TOOLBOX::FromReplyUtf8(p.processStatus);
}

void FillFromProInfoToClient(const ProjectSoap::ns1__proInfoToClient& p, StProjInfo& info)
{
    FillCommon(p, info);
    SetLocalTime(p.uploaddate, info.uploadDate);
    SetLocalTime(p.createdate, info.createDate);
    SetInt(p.zjCount, info.zjCount);
    SetUtf8(p.processStatus, info.processStatus);
    SetUtf8(p.projattr, info.projAttr);
}

void FillFromHistoryProInfo(const ProjectSoap::ns1__proInfo& p, StProjInfo& info)
{
    FillCommon(p, info);
    SetAnsi(p.uploaddateStr, info.uploadDate);
    SetUtf8(p.createdateStr, info.createDate);
    info.zjCount = p.zjCount ? *p.zjCount : 0;
    SetUtf8(p.processStatus, info.processStatus);
}

}  // namespace svcproject
