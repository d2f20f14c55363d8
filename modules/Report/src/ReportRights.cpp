/*
 * Answers whether the current user holds a right, by name or by code. The permission object is
 * looked up again at each question, and a missing user or permission object counts as not holding
 * the right.
 */
#include "Report/ReportRights.h"

#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/Reservoir.h"

namespace ReportRights {
namespace {

KVX_PERMISSION::IPermissionInfo* g_testRights = nullptr;

KVX_PERMISSION::IPermissionInfo* Rights()
{
    if (g_testRights) return g_testRights;
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    return user ? user->GetPermissionInfo() : nullptr;
}

}  // namespace

bool HasFunctionName(const CString& name)
{
    KVX_PERMISSION::IPermissionInfo* rights = Rights();
    return rights && rights->HasFunctionName(name);
}

bool HasFunctionCode(const CString& code)
{
    KVX_PERMISSION::IPermissionInfo* rights = Rights();
    return rights && rights->HasFunctionCode(code);
}

// Hands back the previous object so a test can restore it; null returns to the current user's
// rights.
KVX_PERMISSION::IPermissionInfo* SetRightsForTests(KVX_PERMISSION::IPermissionInfo* rights)
{
    KVX_PERMISSION::IPermissionInfo* previous = g_testRights;
    g_testRights = rights;
    return previous;
}

}  // namespace ReportRights
