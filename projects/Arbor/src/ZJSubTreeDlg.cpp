#include "ZJSubTreeDlg.h"

#include "ConditionTrees.h"
#include "uikit/Popup.h"

using namespace uikit;

CZJSubTreeDlg::CZJSubTreeDlg(int templateId, CTreeDataBuilder* builder) : CPopUpDlg(templateId), m_builder(builder) {}

void CZJSubTreeDlg::FillTrees(const std::vector<TreePart>& parts)
{
    std::vector<TreeCtrl*> trees;
    for (const TreePart& p : parts) trees.push_back(p.tree);
    popups::AttachStateImages(m_stateImages, trees);

    CTreeDataBuilder* builder = m_builder ? m_builder : GetTreeDataBuilder();
    ShowProgressBar(L"正在获取工程信息...", 0);
    for (const TreePart& p : parts) (builder->*p.build)(m_key, *p.tree);
    CloseProgressBar();

    if (m_state != 2) return;
    CTreeStateStore store;
    for (const TreePart& p : parts) {
        std::vector<TreePathState> saved;
        if ((store.*p.load)(saved, m_key)) builder->RestorePathStates(saved, *p.tree);
    }
}

void CZJSubTreeDlg::SaveTrees(const std::vector<TreePart>& parts, bool collect)
{
    CTreeDataBuilder* builder = m_builder ? m_builder : GetTreeDataBuilder();
    CTreeStateStore store;
    for (const TreePart& p : parts) {
        std::vector<TreePathState> list;
        if (collect) builder->CollectPathStates(list, *p.tree);
        (store.*p.save)(list, m_key);
    }
}
