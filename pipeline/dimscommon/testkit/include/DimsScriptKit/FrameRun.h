#pragma once

#include <algorithm>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "Crunch/ProcessModule.h"

namespace DimsScripted {

// What one run of a common-processing frame gave: its result, the observer's lines and the decoded
// output.
struct FrameRun {
    tagProcessRet ret;
    std::vector<CString> lines;
    BlockOutputTestKit::DecodedOutput output;
    bool delivered = false;

    bool Has(const CString& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

}  // namespace DimsScripted
