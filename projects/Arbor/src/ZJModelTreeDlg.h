#pragma once

#include "ZJSubTreeDlg.h"

// The civil or rebar cost sub-tree popup: one model tree of the cost unit project.
class CZJModelTreeDlg : public CZJSubTreeDlg {
public:
    // What differs between civil and rebar: the resources, the builder's tree and the file's list.
    struct Kind {
        int templateId;
        int treeId;
        TreePart part;  // its tree is the popup's own
    };

    CZJModelTreeDlg(const Kind& kind, CTreeDataBuilder* builder);
    CMutiTreeCtrlBase& GetTree() { return m_tree; }

    // The state of the first root item becomes the popup's; a partial choice is saved.
    int SaveState() override;

protected:
    bool OnInitDialog() override;

private:
    TreePart Part() { return TreePart{&m_tree, m_kind.part.build, m_kind.part.load, m_kind.part.save}; }

    const Kind& m_kind;
    CMutiTreeCtrlBase m_tree;
};
