#pragma once

#include "QXTreeBase.h"

// The quantity tree (tab "工程量"): projects with their bid sections, single items, unit projects and
// models; a model's click opens its condition popup, its icons run the cockpit and plan commands.
class CQXSLTree : public CQXTreeBase {
public:
    bool Create(uikit::TabWindow& tabWnd, uikit::ImageList& images, uikit::ImageList& stateImages);

    void OnItemResponse(int flag) override;
    uikit::HTREEITEM InsertNode(TavrelQX_Tree::NodeInfo* node, uikit::HTREEITEM parent) override;
    bool RemoveModels(const std::vector<StRemoveModel>& models) override;

    // The project's items fetched again after its structure changed, with their checks and
    // expansions kept by node key (a partly checked leaf comes back checked, except a model).
    void ReloadProject(const StProjItem& project);
    void GetCheckedAreaNodes(std::vector<StAreaNode>& out);
    void GetCheckedAreaItems(std::vector<StAreaItem>& out);
    // The models of the kind, checked (full) and partly checked (partial).
    void GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial);
    void RunVedivovCommand(uikit::HTREEITEM item);
    void RunPlanCommand(uikit::HTREEITEM item);

    static int ImageOf(const TavrelQX_Tree::NodeInfo& node);
    static CString TextOf(const TavrelQX_Tree::NodeInfo& node);

private:
    // The condition popup of a model: the structure trees in the order the popup takes them.
    void OpenConditionPopup(uikit::HTREEITEM item, uikit::Point position, const CString& kindText, int modelId,
                            const std::vector<TavrelQX_Tree::NodeTree>& trees);
    // The nearest ancestor of the type, or null.
    TavrelQX_Tree::NodeInfo* AncestorOfType(uikit::HTREEITEM item, int type) const;
    // The unit projects that are not unchecked, each with its models (all, or only those not unchecked).
    template <typename Take>
    void WalkCheckedUnits(Take&& take);
};
