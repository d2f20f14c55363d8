#include "LayoutWx.h"

#include <algorithm>

#include <wx/window.h>

#include "UiState.h"
#include "uikit/Controls.h"

namespace uikit {
namespace {

// One item never smaller than a least size, larger when its contents need it (the toolkit's own least
// size would replace what the contents need instead).
class LeastSizer : public wxSizer {
public:
    explicit LeastSizer(Size least) : m_least(least) {}
    wxSize CalcMin() override
    {
        wxSize min(m_least.cx, m_least.cy);
        for (wxSizerItem* item : m_children)
            if (item->IsShown()) min.IncTo(item->CalcMin());
        return min;
    }
    void RepositionChildren(const wxSize&) override
    {
        for (wxSizerItem* item : m_children)
            if (item->IsShown()) item->SetDimension(m_position, m_size);
    }

private:
    Size m_least;
};

// The line's own sizer at the top of its window: never laid out smaller than the line needs with its
// grids, lists and trees at their least, so a window sized below that (a tab's page before its first
// layout) cuts its controls at its edge instead of squeezing them below their least (the toolkit complains
// of each), while a window smaller than its contents whole has its grids scroll.
class WholeSizer : public wxSizer {
public:
    explicit WholeSizer(wxSizer* line) { Add(line, 1, wxEXPAND); }
    wxSize CalcMin() override { return m_children[0]->CalcMin(); }
    void RepositionChildren(const wxSize& minSize) override
    {
        wxSize size = m_size;
        if (size.x < minSize.x || size.y < minSize.y) {
            wxWindow* window = GetContainingWindow();
            wxSize least = minSize;
            if (window) {
                const ScrolledAtLeast scrolled;
                ForgetBestSizes(*window);
                least = m_children[0]->CalcMin();
            }
            if (window) ForgetBestSizes(*window);
            m_children[0]->CalcMin();  // the items' least sizes as they are
            size.IncTo(least);
        }
        m_children[0]->SetDimension(m_position, size);
    }
};

// The group box over the whole place, its line inside the frame under the caption.
class GroupSizer : public wxSizer {
public:
    GroupSizer(wxWindow* box, int captionWidth, wxSizer* inside) : m_caption(captionWidth)
    {
        Add(box);
        Add(inside);
    }
    wxSize CalcMin() override
    {
        const wxSize inside = m_children.GetCount() > 1 ? m_children[1]->CalcMin() : wxSize(0, 0);
        // The caption stands 8 pixels in with 2 more on each side of it: the frame is at least that wide.
        const int caption = m_caption > 0 ? m_caption + 2 * kCaptionIndent + 4 : 0;
        return wxSize(std::max(inside.x + 2 * kSide, caption), inside.y + kTop + kSide);
    }
    void RepositionChildren(const wxSize&) override
    {
        m_children[0]->SetDimension(m_position, m_size);
        if (m_children.GetCount() > 1)
            m_children[1]->SetDimension(m_position + wxPoint(kSide, kTop), m_size - wxSize(2 * kSide, kTop + kSide));
    }

private:
    // The caption's line is 16 pixels high (GroupBox::GetCaptionRect); the frame runs through its middle.
    static constexpr int kCaptionIndent = 8;
    static constexpr int kTop = 16 + 4;
    static constexpr int kSide = 6;
    int m_caption;
};

int FlagsOf(const Line& line, const Fit& fit, bool first)
{
    const bool across = line.GetDirection() == Line::kAcross;
    int flags = first ? 0 : (across ? wxLEFT : wxTOP);
    if (fit.fill) flags |= wxEXPAND;
    else flags |= across ? wxALIGN_CENTER_VERTICAL : wxALIGN_LEFT;
    return flags;
}

}  // namespace

wxSizer* BuildLineSizer(const Line& line, int margin)
{
    const bool across = line.GetDirection() == Line::kAcross;
    auto* box = new wxBoxSizer(across ? wxHORIZONTAL : wxVERTICAL);
    bool first = true;
    bool any = false;
    for (const Line::Item& item : line.GetItems()) {
        const int gap = first ? 0 : line.GetGap();
        if (item.pixels > 0) {
            box->AddSpacer(item.pixels);
            continue;
        }
        if (!item.control && !item.line) {
            box->AddStretchSpacer(item.fit.grow);
            continue;
        }
        wxSizer* inner = nullptr;
        wxWindow* peer = nullptr;
        if (item.line) {
            inner = BuildLineSizer(*item.line);
            if (!inner) continue;
        } else {
            peer = item.control->GetPeer();
            if (!peer) continue;
        }
        any = true;
        const Fit& fit = item.fit;
        if (fit.least.cx > 0 || fit.least.cy > 0) {
            auto* least = new LeastSizer(fit.least);
            if (inner) least->Add(inner);
            else least->Add(peer);
            inner = least;
        }
        if (inner) box->Add(inner, fit.grow, FlagsOf(line, fit, first), gap);
        else box->Add(peer, fit.grow, FlagsOf(line, fit, first), gap);
        first = false;
    }
    if (!any) {
        delete box;
        return nullptr;
    }
    wxSizer* built = box;
    if (line.GetMargin() > 0) {
        auto* framed = new wxBoxSizer(wxVERTICAL);
        framed->Add(built, 1, wxEXPAND | wxALL, line.GetMargin());
        built = framed;
    }
    if (GroupBox* group = line.GetGroup(); group && group->GetPeer())
        built = new GroupSizer(group->GetPeer(), group->GetTextExtent(group->GetWindowText()).cx, built);
    if (margin > 0) {
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(built, 1, wxEXPAND | wxALL, margin);
        built = outer;
    }
    return built;
}

wxSizer* BuildWindowSizer(const Line& line, int margin)
{
    wxSizer* built = BuildLineSizer(line, margin);
    return built ? new WholeSizer(built) : nullptr;
}

}  // namespace uikit
