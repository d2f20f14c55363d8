#pragma once

// Everything the toolbox offers, in one include.
#include "CommonKit/FileUtils.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapError.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
