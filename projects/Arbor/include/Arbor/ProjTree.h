#pragma once

#include <vector>

#include "Arbor/SelectionItems.h"
#include "DisplayBridge/VedivovShow.h"
#include "Reservoir/DataSupport.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/TreeCtrl.h"

// The project panel as the client and the module add-ins see it: the user's selection in the two
// organisation trees (the cost tree and the quantity tree).

// A checked project of the active tree.
struct StProjItem {
    uikit::HTREEITEM item = nullptr;
    int id = 0;
    CString name;
};

// A model the client removed; only records with flag 1 act.
struct StRemoveModel {
    int flag = 0;
    int modelId = 0;
    CString kindText;
    CString extra;
};

// What the quantity tree hands the cockpit command ("01005001") for a model: the cockpit's own item
// (the model's id, its kind text, its unit project's name, its name).
using StVedivovCmdContext = StVedivovItem;

// What the quantity tree hands the plan command ("01008001"): the project's id, and the model's
// when a model was clicked.
struct StPlanCmdContext {
    CString projectId;
    CString modelId;
};

namespace TavrelKVX_DA {
class IDAInput;
class IProjAreaInput;
}  // namespace TavrelKVX_DA

class KVX_API IProjTree {
public:
    virtual ~IProjTree() = default;
    // The ids of the active tree's checked and partly checked projects, in tree order (cleared first).
    virtual void GetCheckedProjects(std::vector<int>& ids) = 0;
    // The ids of all projects of the active tree (cleared first); always true.
    virtual bool GetAllProjects(std::vector<int>& ids) = 0;
    // Builds the panel in the parent window; null does nothing.
    virtual void Create(uikit::Window* parent) = 0;
    // Tears the panel down and builds it again in the same parent; the last saved state comes back.
    virtual void Rebuild() = 0;
    // Writes both trees' checks and expansions and the active tab to OrgTree.xml.
    virtual void SaveOrgTreeState() = 0;
    // Gives the tab window the parent's client size; 0 without a tab window.
    virtual int Resize() = 0;
    virtual TavrelKVX_DA::IDAInput* GetDAInput() = 0;
    virtual TavrelKVX_DA::IProjAreaInput* GetProjAreaInput() = 0;
    // Deletes the listed models (flag 1) from the quantity tree, and each unit project left empty.
    virtual void RemoveModels(const std::vector<StRemoveModel>& models) = 0;
    // Unit projects that are not unchecked, with all their models (appended).
    virtual void GetCheckedAreaNodes(std::vector<StAreaNode>& nodes) = 0;
    // 2 quantity tab, 1 cost tab, 0 none active.
    virtual int GetActiveTreeKind() = 0;
    // Models that are not unchecked of unit projects that are not unchecked (appended).
    virtual void GetCheckedAreaItems(std::vector<StAreaItem>& items) = 0;
    // Cost unit projects that are not unchecked (appended).
    virtual void GetCheckedCostNodes(std::vector<StCostNode>& nodes) = 0;
};

namespace Arbor {
// The process's project panel, made on the first call of either.
KVX_API IProjTree* GetIProjTree();
KVX_API IRefreshObserver* GetRefreshObserver();
}  // namespace Arbor
