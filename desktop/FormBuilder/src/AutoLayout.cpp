#include "FormBuilder/AutoLayout.h"

#include <algorithm>

#include "FormBuilder/ControlTypes.h"

namespace AutoUI {

CAutoLayOutBase::~CAutoLayOutBase() = default;

int CCAutoLayOutUI::Scaled(const CString& text) const { return static_cast<int>(DecimalValue(text) * m_scale); }

namespace {

int Percent(int available, const CString& text) { return available * DecimalValue(text) / 100; }

bool IsDialogArea(const CAutoUIBase& node) { return node.GetType() == L"Dialog"; }

std::vector<CAutoUIBase*> ChildrenOfKind(const CAutoUIBase& node, bool containers)
{
    std::vector<CAutoUIBase*> out;
    if (containers) {
        for (CUIContaint* c : ContainerChildren(&node)) out.push_back(c);
    } else {
        for (CUIControl* c : ControlChildren(&node)) out.push_back(c);
    }
    return out;
}

}  // namespace

CRect CCAutoLayOutUI::ApplyMargins(const CRect& rect, const CAutoUIBase& node) const
{
    const Margins& m = node.GetMargins();
    const int w = rect.Width();
    const int h = rect.Height();
    auto value = [&](const CString& text, int extent) {
        return IsPercent(text) ? Percent(extent, text) : Scaled(text);
    };
    return CRect{rect.left + value(m.left, w), rect.top + value(m.top, h), rect.right - value(m.right, w),
                 rect.bottom - value(m.bottom, h)};
}

int CCAutoLayOutUI::ChildWidth(const CAutoUIBase& child, int available) const
{
    CString w = child.GetWidth();
    return IsPercent(w) ? Percent(available, w) : Scaled(w);
}

int CCAutoLayOutUI::ChildHeight(const CAutoUIBase& child, int available) const
{
    CString h = child.GetHeight();
    return IsPercent(h) ? Percent(available, h) : Scaled(h);
}

std::pair<int, int> CCAutoLayOutUI::AlignInCell(int w, int h, const CRect& cell, unsigned flags)
{
    int dx = 0;
    if (flags & DT_Left) dx = 0;
    else if (flags & (DT_HCenter | DT_Center)) dx = (cell.Width() - w) / 2;
    else if (flags & DT_Right) dx = cell.Width() - w;
    int dy = 0;
    if (flags & DT_Top) dy = 0;
    else if (flags & (DT_VCenter | DT_Center)) dy = (cell.Height() - h) / 2;
    else if (flags & DT_Bottom) dy = cell.Height() - h;
    return {dx, dy};
}

CCAutoLayOutUI::Content CCAutoLayOutUI::ContentRect(const std::vector<CAutoUIBase*>& children, const CRect& rect,
                                                    unsigned flags, int gap) const
{
    int fixedW = 0, fixedH = 0;
    for (const CAutoUIBase* c : children) {
        int fw = IsPercent(c->GetWidth()) ? 0 : Scaled(c->GetWidth());
        int fh = IsPercent(c->GetHeight()) ? 0 : Scaled(c->GetHeight());
        fw += gap;
        fh += gap;
        if (flags & DT_Overlap) {
            fixedW = std::max(fixedW, fw);
            fixedH = std::max(fixedH, fh);
        } else if (flags & DT_Vertical) {
            fixedH += fh;
        } else {
            fixedW += fw;
        }
    }
    Content out;
    out.availableWidth = rect.Width() - ((flags & DT_Horizontal) ? fixedW : 0);
    out.availableHeight = rect.Height() - ((flags & DT_Vertical) ? fixedH : 0);
    int pctW = 0, pctH = 0;
    for (const CAutoUIBase* c : children) {
        int pw = IsPercent(c->GetWidth()) ? Percent(out.availableWidth, c->GetWidth()) : 0;
        int ph = IsPercent(c->GetHeight()) ? Percent(out.availableHeight, c->GetHeight()) : 0;
        if (flags & DT_Overlap) {
            pctW = std::max(pctW, pw);
            pctH = std::max(pctH, ph);
        } else if (flags & DT_Vertical) {
            pctH += ph;
            pctW = std::max(pctW, pw);
        } else {
            pctW += pw;
            pctH = std::max(pctH, ph);
        }
    }
    const int totalW = pctW + fixedW;
    const int totalH = pctH + fixedH;
    int x = 0;
    if (flags & DT_Left) x = 0;
    else if (flags & (DT_HCenter | DT_Center)) x = (rect.Width() - totalW) / 2;
    else if (flags & DT_Right) x = rect.Width() - totalW;
    int y = 0;
    if (flags & DT_Top) y = 0;
    else if (flags & (DT_VCenter | DT_Center)) y = (rect.Height() - totalH) / 2;
    else if (flags & DT_Bottom) y = rect.Height() - totalH;
    out.rect = CRect{rect.left + x, rect.top + y, rect.left + x + totalW, rect.top + y + totalH};
    return out;
}

std::vector<CRect> CCAutoLayOutUI::Arrange(const CAutoUIBase& container, const CRect& rect, bool containers) const
{
    return Arrange(container, rect, ChildrenOfKind(container, containers));
}

std::vector<CRect> CCAutoLayOutUI::Arrange(const CAutoUIBase& container, const CRect& rect,
                                           const std::vector<CAutoUIBase*>& children) const
{
    std::vector<CRect> out;
    if (children.empty()) return out;
    const unsigned flags = ParseStyleWords(container.GetStyle());
    const int gap = Scaled(container.GetSpace());
    const Content content = ContentRect(children, rect, flags, gap);
    const CRect& c = content.rect;
    int acc = 0;
    for (const CAutoUIBase* child : children) {
        const int w = ChildWidth(*child, content.availableWidth);
        const int h = ChildHeight(*child, content.availableHeight);
        CRect cell = c;
        if (flags & DT_Horizontal) {
            cell = CRect{c.left + acc, c.top, c.left + acc + gap + w, c.bottom};
            acc += gap + w;
        } else if (flags & DT_Vertical) {
            cell = CRect{c.left, c.top + acc, c.right, c.top + acc + gap + h};
            acc += gap + h;
        }
        auto [dx, dy] = AlignInCell(w, h, cell, flags);
        out.push_back(CRect{cell.left + dx, cell.top + dy, cell.left + dx + w, cell.top + dy + h});
    }
    return out;
}

void CCAutoLayOutUI::Walk(CAutoUIBase* node, const CRect& given, LayoutList<CUIControl>* controls,
                          LayoutList<CUIContaint>* containers)
{
    const CRect rect = IsDialogArea(*node) ? given : ApplyMargins(given, *node);
    if (node->HasContainerChild()) {
        std::vector<CAutoUIBase*> kids = ChildrenOfKind(*node, true);
        std::vector<CRect> rects = Arrange(*node, rect, kids);
        for (size_t i = 0; i < kids.size(); ++i) {
            auto* kid = static_cast<CUIContaint*>(kids[i]);
            if (containers) containers->emplace_back(kid, rects[i]);
            Walk(kid, rects[i], controls, containers);
        }
        return;
    }
    std::vector<CAutoUIBase*> kids = ChildrenOfKind(*node, false);
    std::vector<CRect> rects = Arrange(*node, rect, kids);
    for (size_t i = 0; i < kids.size(); ++i) {
        auto* control = static_cast<CUIControl*>(kids[i]);
        if (controls) controls->emplace_back(control, rects[i]);
        if (control->GetType() != L"group") continue;
        std::vector<CAutoUIBase*> pages = control->Items();
        if (pages.empty()) continue;
        // A group's page is laid out inside the group less its margins; its first radio button
        // starts the group.
        LayoutList<CUIControl> inner;
        Walk(pages.front(), ApplyMargins(rects[i], *control), controls ? &inner : nullptr, containers);
        if (!controls) continue;
        auto radio = std::find_if(inner.begin(), inner.end(),
                                  [](const auto& e) { return e.first->GetType() == L"radiobutton"; });
        if (radio != inner.end()) radio->first->SetGroupStart(true);
        controls->insert(controls->end(), inner.begin(), inner.end());
    }
}

bool CCAutoLayOutUI::LayoutControls(CAutoUIBase* node, const CRect& rect, LayoutList<CUIControl>& out)
{
    Walk(node, rect, &out, nullptr);
    return true;
}

bool CCAutoLayOutUI::LayoutContainers(CAutoUIBase* node, const CRect& rect, LayoutList<CUIContaint>& out)
{
    Walk(node, rect, nullptr, &out);
    return true;
}

bool CCAutoLayOutUI::LayoutDialogAreas(CAutoUIBase* node, const CRect& given, LayoutList<CUIContaint>& out)
{
    const CRect rect = ApplyMargins(given, *node);
    if (IsDialogArea(*node) && node->GetKind() != kControl) out.emplace_back(static_cast<CUIContaint*>(node), rect);
    if (node->HasContainerChild()) {
        std::vector<CUIContaint*> kids = ContainerChildren(node);
        std::vector<CRect> rects = Arrange(*node, rect, true);
        for (size_t i = 0; i < kids.size(); ++i) LayoutDialogAreas(kids[i], rects[i], out);
    }
    return true;
}

namespace {

// A run computes the controls and containers below the root, the child-page areas, or both.
std::unique_ptr<LayoutResult> Run(CAutoUIBase* root, double scale, const CRect& rect, bool content, bool areas)
{
    auto result = std::make_unique<LayoutResult>();
    result->root = root;
    result->rect = rect;
    result->scale = scale;
    if (!root) return result;
    CCAutoLayOutUI engine(scale);
    if (content) {
        LayoutList<CUIContaint> containers;
        engine.Walk(root, rect, &result->controls, &containers);
        for (const auto& [node, r] : containers) result->containers.emplace_back(node, r);
    }
    if (areas) engine.LayoutDialogAreas(root, rect, result->pages);
    return result;
}

}  // namespace

std::unique_ptr<LayoutResult> RunLayout(CAutoUIBase* root, double scale, const CRect& rect)
{
    return Run(root, scale, rect, true, true);
}

std::unique_ptr<LayoutResult> RunAreaLayout(CAutoUIBase* root, double scale, const CRect& rect)
{
    return Run(root, scale, rect, false, true);
}

std::unique_ptr<LayoutResult> RunPageLayout(CAutoUIBase* page, double scale, const CRect& rect)
{
    return Run(page, scale, rect, true, false);
}

double ComputeFitScale(const CRect& a, const CRect& d)
{
    if (d.Width() <= 0 || d.Height() <= 0) return 1.0;
    if (d.Height() > a.Height() || d.Width() > a.Width()) {
        const int t = a.Width() * d.Height() / d.Width();
        if (t > a.Height()) return static_cast<double>(a.Height()) / d.Height();
        return static_cast<double>(a.Width()) / d.Width();
    }
    return 1.0;
}

namespace {

std::vector<std::pair<unsigned, double>>& Scales()
{
    static std::vector<std::pair<unsigned, double>> scales;
    return scales;
}

}  // namespace

void SetScale(unsigned templateId, double scale)
{
    for (auto& e : Scales())
        if (e.first == templateId) e.second = scale;
    Scales().emplace_back(templateId, scale);
}

double FindScale(const CAutoUIBase* node)
{
    if (!node) return 1.0;
    for (const auto& [id, scale] : Scales()) {
        CAutoUIBase* root = Root(id);
        if (root && FindByHandle(root, node->GetNodeHandle()).node) return scale;
    }
    return 1.0;
}

double ScaleOf(unsigned templateId)
{
    const auto& s = Scales();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->first == templateId) return it->second;
    return 1.0;
}

void RemoveScale(unsigned templateId)
{
    auto& s = Scales();
    auto it = std::find_if(s.begin(), s.end(), [templateId](const auto& e) { return e.first == templateId; });
    if (it != s.end()) s.erase(it);
}

}  // namespace AutoUI
