#pragma once

#include <vector>

#include "os/CString.h"

namespace lens {

// A text cut into runs of digits and of other characters; its key pads each digit run to six digits,
// so that keys compared as texts order the numbers by value.
class CSortAssist {
public:
    void Split(const CString& text);
    CString GetKey() const;

private:
    std::vector<std::pair<CString, bool>> m_runs;  // the run, is digits
};

}  // namespace lens
