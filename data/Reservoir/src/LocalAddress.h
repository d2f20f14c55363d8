#pragma once

#include "os/CString.h"

// The first IPv4 address the local host name resolves to, dotted; empty when it does not resolve.
CString GetLocalHostIPv4();
