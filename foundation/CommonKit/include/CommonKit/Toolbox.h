#pragma once

// Everything the toolbox offers, in one include.
#include "CommonKit/AutoLogin.h"
#include "CommonKit/Digest.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/FileUtils.h"
#include "CommonKit/HardwareCode.h"
#include "CommonKit/LogRecord.h"
#include "CommonKit/MainFrameSize.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapError.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/StringUtils.h"
#include "CommonKit/WebCookies.h"
