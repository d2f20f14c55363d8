#pragma once

#include <optional>
#include <string>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// What the logic class of a service half stands on: the store, the sessions and the one caller check every call
// begins with.
class ServiceHalf {
public:
    ServiceHalf(Store& store, SessionTable& sessions) : store_(store), sessions_(sessions) {}

protected:
    // The caller of `sid` when it meets `need`, else the fault to answer (see platform_server::Authorize).
    std::optional<ServiceFault> Authorize(const std::string& sid, const Need& need, Caller& caller)
    {
        return platform_server::Authorize(sessions_, sid, need, caller);
    }
    // The same for a function code of the rights table, or a live session alone when `right` is null.
    std::optional<ServiceFault> Authorize(const std::string& sid, const char* right, Caller& caller)
    {
        return Authorize(sid, right ? Need::Right(right) : Need::SignedIn(), caller);
    }

    Store& store_;
    SessionTable& sessions_;
};

}  // namespace platform_server
