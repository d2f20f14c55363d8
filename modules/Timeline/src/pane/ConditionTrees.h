#pragma once

#include <set>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "pane/TaskModelLinks.h"

namespace Timeline {

// A condition tree: a flat list of texts shown as the hierarchy of their backslash-separated levels, the
// user's checked texts kept as a set that outlives refills.
class CTPTreeBase : public CMutiTreeCtrl {
public:
    explicit CTPTreeBase(int id);
    // The elements stay the caller's (the editing dialog's text cache).
    void FillTree(const CString& rootText, const std::vector<const CString*>& elements);
    void SetSelection(const std::set<CString>& selection);
    const std::set<CString>& CopySelection() const { return m_checked; }
    const std::vector<const CString*>& CopyElements() const { return m_elements; }
    // An empty checked set accepts every text.
    bool IsSelected(const CString& text) const { return ConditionAccepts(m_checked, text); }

protected:
    virtual void PrepareElements() {}
    virtual CString GetElementText(const CString* element) const { return element ? *element : CString(); }
    virtual void ExpandAfterFill();
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    // The items carry texts, not project-tree nodes: no link icons, no hand cursor.
    void OnMouseMove(unsigned, uikit::Point) override {}
    void OnItemPostPaint(uikit::HTREEITEM, uikit::ItemPainter&) override {}

    std::vector<const CString*> m_elements;

private:
    void ApplyLeafState(uikit::HTREEITEM leaf);
    void ApplyLeafStates(uikit::HTREEITEM item);
    void SyncSubtree(uikit::HTREEITEM item);

    std::set<CString> m_checked;
};

// The model-task tree: calculation paths in their discipline's rank order, grouped by calculation item
// first when asked ("按计算项目").
class CCalItemTree : public CTPTreeBase {
public:
    explicit CCalItemTree(int id = 19040) : CTPTreeBase(id) {}
    void SetCalcKind(const CString& kind, bool byCalcItem)
    {
        m_kind = kind;
        m_byCalcItem = byCalcItem;
    }

protected:
    void PrepareElements() override { SortCalcPaths(m_kind, m_byCalcItem, m_elements); }
    CString GetElementText(const CString* element) const override
    {
        return element ? CalcPathText(m_kind, m_byCalcItem, *element) : CString();
    }
    void ExpandAfterFill() override;

private:
    CString m_kind;
    bool m_byCalcItem = false;
};

}  // namespace Timeline
