/*
 * Holds the fixed texts that key special blocks and name public check codes.
 */
#include "InnerTool.h"

namespace PrepAZ {

const CString kKeyAxisPos = L"$$axispos";
const CString kKeyFloorDim = L"$$floordim";
const CString kDimQDDE = L"qddedim";
const CString kDimSys = L"sysdim";
const CString kDimRegion = L"regiondim";

}  // namespace PrepAZ
