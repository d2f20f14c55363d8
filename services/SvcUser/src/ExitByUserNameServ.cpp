#include "ExitByUserNameServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

void CWSInExitByUserName::SetUserName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strUserName, arg0); }

int CExitByUserNameServ::Run()
{
    if (Call(false) == SOAP_OK) return 1;
    Report(true);
    return 0;
}

}  // namespace svcuser
