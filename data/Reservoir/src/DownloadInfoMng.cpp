#include "DownloadInfoMng.h"

#include "CurUserInfoMng.h"
#include "Waypoints/Waypoints.h"

int CDownloadInfoMng::GetUserId() { return GetWaypoints()->GetUserId(); }
std::wstring CDownloadInfoMng::GetUserName() { return GetWaypoints()->GetUserName(); }
std::wstring CDownloadInfoMng::GetPassword() { return GetCurUserInfoMng()->GetPassword(); }
std::wstring CDownloadInfoMng::GetEnterpriseId() { return GetWaypoints()->GetEnterpriseId(); }
std::wstring CDownloadInfoMng::GetInnerNetIp() { return GetCurUserInfoMng()->GetInnerNetIp(); }
std::wstring CDownloadInfoMng::GetOuterIp() { return GetCurUserInfoMng()->GetOuterIp(); }
std::wstring CDownloadInfoMng::GetServerName() { return GetWaypoints()->GetServerName(); }
