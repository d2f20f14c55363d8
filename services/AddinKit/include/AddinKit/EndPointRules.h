#pragma once

#include <cstddef>
#include <string>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "os/CString.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// How an add-in's service objects find the address of a call: the base address of "urlsetting.ini"
// [wsurl] "endpoint" followed by the add-in's suffix, in the ANSI code page. `Mng` is the add-in's
// manager (GetURLSuffix). A call refuses an address longer than kMaxEndPointBytes (CServT). `Make`
// takes the call's one read of the file (TKVX_TOOLBOX::ReadUrlSettings), or reads it itself.
namespace AddinKit {

// Longest endpoint address a call accepts, in bytes: what the SOAP engine's address buffer holds
// (1024 bytes with its terminator). The engine would cut a longer address and post to the wrong
// path, so a longer one is refused as a client fault and nothing is sent.
constexpr std::size_t kMaxEndPointBytes = 1023;

// The toolbox's rule: the last non-empty base address read is kept, so a settings file that loses
// its value still gives the earlier address.
template <class Mng>
struct CachedEndPoint {
    static std::string Make() { return Make(TKVX_TOOLBOX::ReadUrlSettings()); }
    static std::string Make(const os::ProfileSnapshot& urlSettings)
    {
        return TKVX_TOOLBOX::GetEndPoint(Mng::GetURLSuffix(), urlSettings);
    }
};

// The settings file is read afresh for every call: a changed address takes effect at the next
// call, and a missing one leaves the suffix alone. The value is read with room for one byte past
// the limit, so an address that is too long stays too long and is refused rather than cut.
template <class Mng>
struct FreshEndPoint {
    static std::string Make() { return Make(TKVX_TOOLBOX::ReadUrlSettings()); }
    static std::string Make(const os::ProfileSnapshot& urlSettings)
    {
        const CString strBase = urlSettings.GetString(TKVX_TOOLBOX::kUrlSection, TKVX_TOOLBOX::kUrlEndpointKey, L"",
                                                      static_cast<int>(kMaxEndPointBytes) + 2);
        return os::text::ToGbk(strBase + Mng::GetURLSuffix());
    }
};

}  // namespace AddinKit
