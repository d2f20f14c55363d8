#include "PermissionInfo.h"

#include <algorithm>

namespace {

struct FunctionRight {
    const wchar_t* code;
    const wchar_t* name;
    int moduleId;
};

// The client's functions with the module that carries each; the module ids are those by which the
// add-in host admits module libraries.
constexpr FunctionRight kFunctionRights[] = {
    {L"01001001", L"上传工程", 1},
    {L"01001002", L"打开工程", 1},
    {L"01001003", L"删除工程", 1},
    {L"01001004", L"历史工程", 1},
    {L"01001005", L"工程明细", 1},
    {L"01004001", L"施工管理", 4},
    {L"01004002", L"编辑派工单", 4},
    {L"01003001", L"审核分析", 3},
    {L"01005001", L"驾驶舱", 5},
    {L"01006001", L"操作日志", 6},
    {L"01001006", L"工程授权", 1},
    {L"01002001", L"数据导入", 7},
    {L"01007001", L"编辑项目节点", 8},
    {L"01008001", L"进度计划", 9},
    {L"01000100", L"与价相关", 0},
};

}  // namespace

bool CPermissionInfo::HasModuleRight(int nModuleId)
{
    return std::any_of(m_vecRights.begin(), m_vecRights.end(),
                       [&](const StRightRecord& r) { return r.nModuleId == nModuleId; });
}

bool CPermissionInfo::HasFunctionCode(const CString& strCode)
{
    return std::any_of(m_vecRights.begin(), m_vecRights.end(),
                       [&](const StRightRecord& r) { return r.strFunctionCode == strCode; });
}

bool CPermissionInfo::HasFunctionName(const CString& strName)
{
    return std::any_of(m_vecRights.begin(), m_vecRights.end(),
                       [&](const StRightRecord& r) { return r.strFunctionName == strName; });
}

void CPermissionInfo::Rebuild(const CString& strRightsText)
{
    m_vecRights.clear();
    for (const FunctionRight& right : kFunctionRights) {
        if (strRightsText.Find(right.code) >= 0) m_vecRights.push_back({right.code, right.name, right.moduleId});
    }
}
