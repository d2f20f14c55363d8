#include "ServBase.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/EndPoint.h"
#include "SvcUserMng.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace svcuser {

bool CServBase::GetEndPoint()
{
    const CString strBase =
        os::GetPrivateProfileString(TKVX_TOOLBOX::kUrlSection, TKVX_TOOLBOX::kUrlEndpointKey, L"",
                                    GetWaypoints()->GetUrlSettingFile(), static_cast<int>(kMaxEndPointBytes) + 2);
    m_strEndPoint = os::text::ToGbk(strBase + CSvcUserMng::GetURLSuffix());
    return m_strEndPoint.size() <= kMaxEndPointBytes;
}

std::unique_ptr<UserProxy> CServBase::NewProxy()
{
    auto proxy = std::make_unique<UserProxy>();
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    return proxy;
}

}  // namespace svcuser
