#include "PermissionInfo.h"

#include <algorithm>

#include "SharedConsts/SharedConsts.h"

namespace {

struct FunctionRight {
    const CString& code;
    const CString& name;
    int moduleId;
};

// The client's functions with the module that carries each; the module ids are those by which the
// add-in host admits module libraries.
const FunctionRight kFunctionRights[] = {
    {KVX_CONST::FUNC_CODE_UPLOAD_PROJECT, KVX_CONST::FUNC_UPLOAD_PROJECT, 1},
    {KVX_CONST::FUNC_CODE_OPEN_PROJECT, KVX_CONST::FUNC_OPEN_PROJECT, 1},
    {KVX_CONST::FUNC_CODE_DELETE_PROJECT, KVX_CONST::FUNC_DELETE_PROJECT, 1},
    {KVX_CONST::FUNC_CODE_PROJECT_HISTORY, KVX_CONST::FUNC_PROJECT_HISTORY, 1},
    {KVX_CONST::FUNC_CODE_PROJECT_DETAILS, KVX_CONST::FUNC_PROJECT_DETAILS, 1},
    {KVX_CONST::FUNC_CODE_CONSTRUCTION, KVX_CONST::FUNC_CONSTRUCTION, 4},
    {KVX_CONST::FUNC_CODE_EDIT_DISPATCH, KVX_CONST::FUNC_EDIT_DISPATCH, 4},
    {KVX_CONST::FUNC_CODE_AUDIT_ANALYSIS, KVX_CONST::FUNC_AUDIT_ANALYSIS, 3},
    {KVX_CONST::FUNC_CODE_COCKPIT, KVX_CONST::FUNC_COCKPIT, 5},
    {KVX_CONST::FUNC_CODE_OPER_LOG, KVX_CONST::FUNC_OPER_LOG, 6},
    {KVX_CONST::FUNC_CODE_PROJECT_AUTH, KVX_CONST::FUNC_PROJECT_AUTH, 1},
    {KVX_CONST::FUNC_CODE_DATA_IMPORT, KVX_CONST::FUNC_DATA_IMPORT, 7},
    {KVX_CONST::FUNC_CODE_EDIT_PROJECT_NODE, KVX_CONST::FUNC_EDIT_PROJECT_NODE, 8},
    {KVX_CONST::FUNC_CODE_TIMING_PLAN, KVX_CONST::FUNC_TIMING_PLAN, 9},
    {KVX_CONST::FUNC_CODE_PRICE_RIGHT, KVX_CONST::FUNC_PRICE_RIGHT, 0},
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
