#include "ModfUserServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

bool CWSOutModfUser::GetResult(CString* pText)
{
    *pText = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return *pText == L"TRUE";
}

}  // namespace svcuser
