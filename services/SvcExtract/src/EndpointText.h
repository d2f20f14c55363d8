#pragma once

#include "os/CString.h"

namespace SvcExtract_Serv {

// A server's base address and a service's relative path joined as the endpoint of a call: every
// trailing "\" of the base, then every trailing "/", give way to one "/"; every leading "\" of the
// path, then every leading "/", are dropped.
CString JoinEndpoint(CString base, CString relative);

}  // namespace SvcExtract_Serv
