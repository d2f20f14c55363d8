#pragma once

#include "ZJSubTreeDlg.h"
#include "uikit/Controls.h"

// The installation part of a cost unit project: floors, professions and systems side by side
// ("zjupm_az_flr", "zjupm_az_prof", "zjupm_az_sys").
class CZJSubTreeDlg_AZ : public CZJSubTreeDlg {
public:
    static constexpr int kTemplateId = 40041;
    enum TreeIndex { kFloors, kProfessions, kSystems, kTreeCount };
    static constexpr int kTreeIds[kTreeCount] = {40029, 40032, 40036};

    explicit CZJSubTreeDlg_AZ(CTreeDataBuilder* builder = nullptr);
    CMutiTreeCtrlBase& GetTree(TreeIndex index) { return m_trees[index]; }

    // Refused (the popup stays open) when one tree has nothing checked and another something.
    int SaveState() override;

protected:
    bool OnInitDialog() override;

private:
    std::vector<TreePart> Parts();

    CMutiTreeCtrlBase m_trees[kTreeCount];
    uikit::StaticText m_labels[kTreeCount];
};
