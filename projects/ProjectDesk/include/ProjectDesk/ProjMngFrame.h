#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

class IVedivovShow;

// One function the project desk offers: its button and menu entry.
struct KVX_API StDeskFunction {
    uint32_t Id = 0;  // 40000 to 41000 are dispatched by Code
    CString Name;
    CString Code;
    uint8_t Enabled = 0;
};

namespace KVX_PROJMNG {

class KVX_API IProjMngFrame {
public:
    virtual ~IProjMngFrame() = default;
    virtual void SetContext(const std::vector<StDeskFunction>& functions) = 0;
    // Shows the desk modally: 1 when it ended with IDOK, else 0.
    virtual int ShowProjMngDlg() = 0;
};

}  // namespace KVX_PROJMNG

// The process-wide desk, made on the first call; callers never delete it.
KVX_API KVX_PROJMNG::IProjMngFrame* GetProjMngFrame();

// How the desk reaches the cockpit before it deletes a locked project: the hook answers the open
// cockpit, null (or no hook) meaning none is open. The client sets it once the cockpit is linked.
KVX_API void SetDeskCockpitHook(std::function<IVedivovShow*()> hook);
