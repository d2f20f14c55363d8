#pragma once

#include "os/CString.h"
#include "os/Export.h"
