#pragma once

// The project panel as the modules' and the client's tests put it in place of Arbor's: it answers
// what the test filled in (the active tree, the checked and all projects, the checked unit projects,
// models and cost nodes); its window calls do nothing, so a test overrides the ones it watches.

#include <vector>

#include "Arbor/ProjTree.h"

namespace ArborTestKit {

struct PanelStandIn : IProjTree {
    int kind = 2;  // 2 quantity tab, 1 cost tab, 0 none
    std::vector<int> checkedProjects;
    std::vector<int> allProjects;
    std::vector<StAreaNode> units;
    std::vector<StAreaItem> models;
    std::vector<StCostNode> costNodes;

    void GetCheckedProjects(std::vector<int>& ids) override { ids = checkedProjects; }
    bool GetAllProjects(std::vector<int>& ids) override
    {
        ids = allProjects;
        return true;
    }
    void Create(uikit::Window*) override {}
    void Rebuild() override {}
    void SaveOrgTreeState() override {}
    int Resize() override { return 0; }
    TavrelKVX_DA::IDAInput* GetDAInput() override { return nullptr; }
    TavrelKVX_DA::IProjAreaInput* GetProjAreaInput() override { return nullptr; }
    void RemoveModels(const std::vector<StRemoveModel>&) override {}
    void GetCheckedAreaNodes(std::vector<StAreaNode>& nodes) override
    {
        nodes.insert(nodes.end(), units.begin(), units.end());
    }
    int GetActiveTreeKind() override { return kind; }
    void GetCheckedAreaItems(std::vector<StAreaItem>& items) override
    {
        items.insert(items.end(), models.begin(), models.end());
    }
    void GetCheckedCostNodes(std::vector<StCostNode>& nodes) override
    {
        nodes.insert(nodes.end(), costNodes.begin(), costNodes.end());
    }
};

}  // namespace ArborTestKit
