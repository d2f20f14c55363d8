#pragma once

#include "ServiceCore/ServiceCore.h"
#include "os/Export.h"

// The broker of the web-service core the data layer loads from the program folder on the first
// service call of the process; null when the core could not be loaded. Libraries above the data
// layer make their service calls through it (Reservoir/ServCall.h), so the process binds the core once.
KVX_API IServiceCore* GetServiceBroker();
