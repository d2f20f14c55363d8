#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uikit/Window.h"

namespace uikit {

enum class DockSide { Top, Left, Right, Bottom };

// A plain panel that holds child windows stacked top to bottom (the design's views and panes).
class KVX_API View : public Window {
public:
    explicit View(int id = 0);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
};

// The main frame: bars across the top (ribbon, menu bar, toolbars), a view in the middle, and
// docking panes around it. The frame owns none of them.
class KVX_API Frame : public Window {
public:
    explicit Frame(const CString& title = L"");
    ~Frame() override;

    // Builds the window on screen when the kit has a UI; without one the frame stays plain state.
    bool CreateFrame(Size size);
    void AddTopBar(Window* bar) { AddBar(bar, DockSide::Top); }
    // A bar docked on a side (toolbars); bars of one side sit one beside the other in order.
    void AddBar(Window* bar, DockSide side);
    DockSide GetBarSide(Window* bar) const;
    void SetView(Window* view);
    void AddPane(Window* pane, const CString& name, const CString& caption, DockSide side, Size best = {250, 300});
    std::vector<Window*> GetTopBars() const { return m_topBars; }
    Window* GetView() const { return m_view; }
    // Lays the frame out again after bars changed.
    void RecalcLayout();

    void SetMaximized(bool maximized);
    bool IsMaximized() const { return m_maximized; }
    Size GetFrameSize() const { return m_size; }
    void SetFrameSize(Size size);

    // Asks OnClose and, when it agrees, closes the window. True when closed.
    bool Close();
    // Writes what the frame shows to a PNG file (on screen only).
    bool SaveScreenshot(const CString& pngPath);

protected:
    // False keeps the frame open.
    virtual bool OnClose() { return true; }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void OnChildDestroyed(Window* child) override;

private:
    struct Pane {
        Window* window;
        CString name;
        CString caption;
        DockSide side;
        Size best;
    };
    struct Impl;
    void PlaceAll();
    std::vector<Window*> m_topBars;
    std::vector<DockSide> m_barSides;
    Window* m_view = nullptr;
    std::vector<Pane> m_panes;
    Size m_size{1024, 768};
    bool m_maximized = false;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace uikit
