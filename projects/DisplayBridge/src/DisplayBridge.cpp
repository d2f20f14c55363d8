#include "DisplayBridge/DisplayBridge.h"

#include <atomic>

namespace displaybridge {

namespace {

// No 3-D view yet: nothing has a model, nothing is present, downloads and shows do nothing.
class NoDisplay : public IDisplayBridge {
public:
    bool HasModel(const CString&) override { return false; }
    bool IsFilePresent(const CString&) override { return false; }
    void Download(const CString&, const CString&) override {}
    void Show() override {}
};

std::atomic<IDisplayBridge*> g_installed{nullptr};

}  // namespace

IDisplayBridge* GetDisplayBridge()
{
    static NoDisplay standIn;
    IDisplayBridge* installed = g_installed.load();
    return installed ? installed : &standIn;
}

void SetDisplayBridge(IDisplayBridge* display) { g_installed.store(display); }

}  // namespace displaybridge
