#pragma once

#include <functional>

#include "uikit/Window.h"

namespace uikit {

// What a spin tells its owner before it moves (the design's UDN_DELTAPOS): the position, the
// proposed change and which arrow was pressed.
struct SpinNotify {
    int pos = 0;
    int delta = 0;
    bool up = false;
};

// An up-down control. The range runs from lower to upper; the up arrow moves towards upper, so in
// the default range (100 .. 0) the up arrow lowers the position and reports a negative change.
class KVX_API SpinButton : public Window {
public:
    explicit SpinButton(int id = 0);
    void SetRange(int lower, int upper);
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    // Kept inside the range.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }

    // Input, as the user gives it (nothing while disabled): one step of an arrow. The handler may
    // refuse the step (true); at the end of the range the position stays.
    void ClickUp() { Step(true); }
    void ClickDown() { Step(false); }
    void SetDeltaPosHandler(std::function<bool(const SpinNotify&)> handler) { m_onDelta = std::move(handler); }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    void Step(bool up);
    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    std::function<bool(const SpinNotify&)> m_onDelta;
};

}  // namespace uikit
