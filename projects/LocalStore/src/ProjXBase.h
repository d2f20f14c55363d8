#pragma once

#include <string>

#include "FerryLink/FerryLink.h"

namespace LOCAL_STORE {

// The store's link to the transfer manager: FerryLink with the kit's box for the question while it
// waits.
class CProjXBase : public FerryLink::CFerryLink {
public:
    // `programFolder` holds the program "Ferry"; empty: the folder of this process's program.
    explicit CProjXBase(const CString& programFolder = CString());

    // Finds (also hidden in its tray) or starts the transfer manager, raises it and sends one task;
    // the result is its reply, 0 when the send failed or no window was found.
    int SendTask(int code, const std::string& payload);
};

}  // namespace LOCAL_STORE
