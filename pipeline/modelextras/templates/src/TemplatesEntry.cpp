/*
 * Exposes the templates library through two entries: one builds a short-lived helper per call and
 * copies out its lists, the other queries a reader kept for the process's life.
 */
#include "AZStdCalItemMng.h"
#include "ModelExtrasSupport/Parts.h"
#include "QDDETempHelper.h"

KVX_EXTERN_C bool ModelExtrasLoadTemplate(const CString& folder, const CString& projectGuid,
                                          std::vector<QDDETempItem>& bills, std::vector<QDDETempItem>& norms)
{
    modelextras::CQDDETempHelper helper(folder, projectGuid);
    if (!helper.Load()) return false;
    // Copied only after a successful load; on failure the caller's lists stay untouched.
    bills = helper.BillList();
    norms = helper.NormList();
    return true;
}

KVX_EXTERN_C bool ModelExtrasStdCalItemPath(const CString& folder, const CString& level3Key, const CString& level4Name,
                                            CString& itemPath)
{
    // One reader for the process, as the service is one.
    static modelextras::CAZStdCalItemMng* const reader = new modelextras::CAZStdCalItemMng;
    return reader->GetCalItemPath(folder, level3Key, level4Name, itemPath);
}
