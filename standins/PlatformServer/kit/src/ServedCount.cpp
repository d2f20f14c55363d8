#include "ServedCount.h"

namespace platform_server::transport {

namespace {

thread_local ServedCount* servedHere = nullptr;

}  // namespace

void CountServedOnThisThread(ServedCount* count) { servedHere = count; }

void CountServedHere()
{
    if (servedHere)
        servedHere->requests.store(servedHere->requests.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace platform_server::transport
