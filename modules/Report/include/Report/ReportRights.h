#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace KVX_PERMISSION {
class IPermissionInfo;
}

// The signed-in user's rights as the report library asks them.
namespace ReportRights {

// "与价相关": the cost-composition table kind, its chart page and the price columns.
constexpr const wchar_t* kPriceRight = L"与价相关";
// The unit-price button "修改单价".
constexpr const wchar_t* kUnitPriceCode = L"01002001";

KVX_API bool HasFunctionName(const CString& name);
KVX_API bool HasFunctionCode(const CString& code);
inline bool HoldsPriceRight() { return HasFunctionName(kPriceRight); }

// Tests answer the rights in place of the signed-in user's (null: the user's again); returns the
// stand-in in force before.
KVX_API KVX_PERMISSION::IPermissionInfo* SetRightsForTests(KVX_PERMISSION::IPermissionInfo* rights);

}  // namespace ReportRights
