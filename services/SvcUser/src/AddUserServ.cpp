#include "AddUserServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

bool CWSOutAddUser::GetResult(CString* pText)
{
    *pText = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return !pText->IsEmpty() && *pText != L"SAMENAME" && *pText != L"NOTDEF";
}

}  // namespace svcuser
