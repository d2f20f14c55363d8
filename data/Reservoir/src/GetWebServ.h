#pragma once

#include "Reservoir/ServiceBroker.h"
#include "ServiceCore/ServiceCore.h"
#include "os/Module.h"

// Loads the web-service core from the program folder on the first service call of the process and
// keeps its broker. When the core or its entry is missing the broker stays null and every service
// call fails at its first step; the load is not tried again.
class CGetWebServ {
public:
    CGetWebServ();
    ~CGetWebServ();
    CGetWebServ(const CGetWebServ&) = delete;
    CGetWebServ& operator=(const CGetWebServ&) = delete;

    IServiceCore* GetServiceCore() const { return m_pServiceCore; }

private:
    os::ModuleHandle m_hServiceCore = nullptr;
    IServiceCore* m_pServiceCore = nullptr;
};

// The process-wide loader, created by the first call; GetServiceBroker (Reservoir/ServiceBroker.h) is its core.
CGetWebServ& GetWebServLoader();
