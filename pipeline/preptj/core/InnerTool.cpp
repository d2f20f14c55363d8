/*
 * Defines the module's fixed texts and keeps its one set of check codes, made on first use.
 */
#include "InnerTool.h"

#include <memory>

namespace PrepTJ {

const CString kTransferV1 = L"V1";
const CString kTransferV2 = L"V2";
const CString kDimQDDE = L"qddedim";
const CString kDimRegion = L"regiondim";
const CString kKindOther = L"Other";
const CString kKindAxisPos = L"axispos";
const CString kKindDoorWin = L"doorwin";
const CString kErrCodeDefault = L"03050004";

namespace {
std::unique_ptr<TJCheckCodeInfo> g_checkCodes;
}  // namespace

TJCheckCodeInfo& CheckCodeInfo()
{
    if (!g_checkCodes) g_checkCodes = std::make_unique<TJCheckCodeInfo>();
    return *g_checkCodes;
}

// References taken from CheckCodeInfo dangle after this; the next call there makes a new, empty
// set.
void DestroyCheckCodeInfo() { g_checkCodes.reset(); }

}  // namespace PrepTJ
