#pragma once

#include <functional>

#include "uikit/Window.h"

namespace uikit {

// A track bar (the design's slider control): a position in a range that the user moves with the
// thumb (dragging it, clicking the track, the arrow keys). The position is plain state, kept inside
// the range.
class KVX_API Slider : public Window {
public:
    explicit Slider(int id = 0);
    // The position moves into the new range when it lies outside.
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetPos(int pos);
    int GetPos() const { return m_pos; }

    // Input, as the user gives it (nothing while disabled): the thumb moved to the position, kept
    // inside the range. The handler hears each move that changed the position.
    void MoveThumb(int pos);
    void SetThumbMovedHandler(std::function<void(int pos)> handler) { m_onMoved = std::move(handler); }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    std::function<void(int)> m_onMoved;
};

}  // namespace uikit
