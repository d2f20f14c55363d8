#pragma once

#include <vector>

#include "Arbor/TreeWidgets.h"
#include "plan/Reservoir.h"

namespace Timeline {

// The plan's models grouped by discipline and model type ("土建-预算"); a model item's data is its
// record. Marking a task's models shows them with image 0, the others with image 2.
class CModelTree : public CItemGapTree {
public:
    explicit CModelTree(int id = 19026);
    void Fill(const CTPLReservoir& pool);
    void MarkModels(const std::vector<const StTPLModelRecord*>& models);
    const StTPLModelRecord* GetSelectedModel() const;
    static CString ShortDiscipline(const CString& discipline);
    static int GroupImage(const CString& discipline);
    static CString ShortModelType(const CString& modelName);

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKillFocus() override;
};

}  // namespace Timeline
