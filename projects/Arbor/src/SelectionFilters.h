#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"

class CTreeStateStore;

// The panel's selection turned into the dimension filters of the data analyses (`StDimFilter`:
// name, mode text "==" or "1", values). The analysis kind (the data layer's GetTreeFilter) decides
// the tree: 3 to 5 the cost tree, 6 to 9 rebar, 10 to 14 installation and 15 to 18 civil models of
// the quantity tree; any other kind gives no filter.

// One checked cost unit project of the cost tree: its id text, its check state (2 or 3) and its
// discipline parts that are not unchecked, (name, check state) in tree order.
struct ZJUnitProjSel {
    CString strId;
    int nState = 0;
    std::vector<std::pair<CString, int>> parts;
};

// What the filters read of the panel's two trees; the panel answers from its trees (empty before
// they exist).
class ISelectionSource {
public:
    virtual ~ISelectionSource() = default;
    // The checked cost unit projects of the cost tree, in tree order.
    virtual void GetCheckedCostModels(std::vector<ZJUnitProjSel>& list) = 0;
    // The model ids of the quantity tree's models of that kind text ("钢筋预算", "安装预算",
    // "土建预算"), fully checked and partly checked, in tree order.
    virtual void GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial) = 0;
};

// A new state store for each read: nothing is kept between requests.
using StateStoreFactory = std::function<CTreeStateStore()>;

namespace selectionfilters {
// IDAInput::GetSelectedItems: clears the list, then appends the item filters of the kind.
void GetSelectedItems(int analysisKind, ISelectionSource& source, std::vector<StDimFilter>& filters,
                      const StateStoreFactory& stores = {});
// IProjAreaInput::GetSelectedAreas: clears the list, then appends the area filters of the kind.
void GetSelectedAreas(int analysisKind, ISelectionSource& source, std::vector<StDimFilter>& filters,
                      const StateStoreFactory& stores = {});
}  // namespace selectionfilters
