#pragma once

#include <memory>
#include <vector>

#include "uikit/Controls.h"

namespace uikit {

// A status bar of text panes side by side, docked at a frame's bottom (`Frame::AddBar`, bottom). Each
// pane is a `StaticText` child with the pane's id, so `GetDlgItem(paneId)` reads it. A fitted pane is
// as wide as its text in the bar's font plus some pixels; the stretching pane takes what is left.
class KVX_API StatusBar : public Window {
public:
    explicit StatusBar(int id);
    ~StatusBar() override;

    void AddStretchPane(int paneId);
    void AddFittedPane(int paneId, int extraWidth = 0);
    void SetPaneText(int paneId, const CString& text);
    CString GetPaneText(int paneId) const;
    std::vector<int> GetPaneIds() const;

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    struct Pane {
        std::unique_ptr<StaticText> text;
        bool stretch;
        int extra;
    };
    void FitPane(const Pane& pane);
    std::vector<Pane> m_panes;
};

}  // namespace uikit
