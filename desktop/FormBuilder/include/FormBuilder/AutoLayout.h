#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "FormBuilder/Contracts.h"
#include "FormBuilder/Model.h"
#include "os/Export.h"

// Turns a node tree and a client rectangle into control, container and child-page rectangles.
namespace AutoUI {

template <typename Node>
using LayoutList = std::vector<std::pair<Node*, CRect>>;

class KVX_API CAutoLayOutBase {
public:
    virtual ~CAutoLayOutBase();
    virtual bool LayoutDialogAreas(CAutoUIBase* node, const CRect& rect, LayoutList<CUIContaint>& out) = 0;
    virtual bool LayoutContainers(CAutoUIBase* node, const CRect& rect, LayoutList<CUIContaint>& out) = 0;
    virtual bool LayoutControls(CAutoUIBase* node, const CRect& rect, LayoutList<CUIControl>& out) = 0;
};

// All arithmetic in 32-bit integers; design pixels are scaled and truncated, percents are not.
class KVX_API CCAutoLayOutUI : public CAutoLayOutBase {
public:
    explicit CCAutoLayOutUI(double scale = 1.0) : m_scale(scale) {}
    bool LayoutDialogAreas(CAutoUIBase* node, const CRect& rect, LayoutList<CUIContaint>& out) override;
    bool LayoutContainers(CAutoUIBase* node, const CRect& rect, LayoutList<CUIContaint>& out) override;
    bool LayoutControls(CAutoUIBase* node, const CRect& rect, LayoutList<CUIControl>& out) override;

    struct Content {
        CRect rect;
        int availableWidth = 0;
        int availableHeight = 0;
    };
    CRect ApplyMargins(const CRect& rect, const CAutoUIBase& node) const;
    int ChildWidth(const CAutoUIBase& child, int available) const;
    int ChildHeight(const CAutoUIBase& child, int available) const;
    Content ContentRect(const std::vector<CAutoUIBase*>& children, const CRect& rect, unsigned flags, int gap) const;
    static std::pair<int, int> AlignInCell(int w, int h, const CRect& cell, unsigned flags);
    // One rectangle per container child (containers true) or control child, in child order.
    std::vector<CRect> Arrange(const CAutoUIBase& container, const CRect& rect, bool containers) const;
    std::vector<CRect> Arrange(const CAutoUIBase& container, const CRect& rect,
                               const std::vector<CAutoUIBase*>& children) const;
    // One walk below the node giving the controls, the containers or both (a null list is not
    // wanted): the two passes of a page in one.
    void Walk(CAutoUIBase* node, const CRect& rect, LayoutList<CUIControl>* controls,
              LayoutList<CUIContaint>* containers);

private:
    int Scaled(const CString& text) const;
    double m_scale;
};

// What a layout run gives: controls, containers and the areas hosted as child pages.
struct KVX_API LayoutResult {
    LayoutList<CUIControl> controls;
    ContainerRects containers;
    LayoutList<CUIContaint> pages;
    CAutoUIBase* root = nullptr;
    CRect rect;
    double scale = 1.0;
};

KVX_API std::unique_ptr<LayoutResult> RunLayout(CAutoUIBase* root, double scale, const CRect& rect);
// Only the areas hosted as child pages (a frame places its pages and nothing else).
KVX_API std::unique_ptr<LayoutResult> RunAreaLayout(CAutoUIBase* root, double scale, const CRect& rect);
// The controls and containers of one page (no child-page areas: a page hosts none).
KVX_API std::unique_ptr<LayoutResult> RunPageLayout(CAutoUIBase* page, double scale, const CRect& rect);

// The scale that fits a design into an available rectangle; a design is only ever shrunk.
KVX_API double ComputeFitScale(const CRect& available, const CRect& design);

// The last scale of each template; 1.0 for a node of no template that has one.
KVX_API void SetScale(unsigned templateId, double scale);
KVX_API double FindScale(const CAutoUIBase* node);
// The last scale set for the template; 1.0 when none is.
KVX_API double ScaleOf(unsigned templateId);
// Forgets the first scale entry of the template.
KVX_API void RemoveScale(unsigned templateId);

}  // namespace AutoUI
