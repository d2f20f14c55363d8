#pragma once

#include <string>
#include <vector>

#include "Reservoir/ProjectRecords.h"

// What the project cache and the project objects ask of the organisation data, the project-structure
// items and the organisation trees. Each is one call on the object that holds that data
// (ProjNeighbours.cpp), so the project objects do not depend on how those objects are built.
namespace ProjNeighbours {

// The department's name in the organisation data; "" for an id it does not hold.
std::wstring DeptName(int nDeptId);
// Drops every tree the tree data has cached for the unit project.
void ForgetUnitProjectTrees(int nProxyId);
// Copies of the model reference records the organisation trees keep; false when there is none.
bool FindUnitModelRef(int nModelId, UnitModelRefRecord& record);
bool FindZjModelRef(const CString& strNodeId, ZjModelRefRecord& record);
// The series of the unit models registered under the unit item, in model order.
std::vector<int> UnitModelSeries(int nItemId);
// The display name of the model type of the unit model with that series, any department; "" for none.
CString ModelKindName(int nProxyId);

// One project-structure item below another: its id and type (1, 2 group others, 3 is a unit).
struct ChildItem {
    int nId = -1;
    int nType = 0;
};
// The items of the department whose parent is the item, in item order.
std::vector<ChildItem> ChildItems(int nDeptId, int nItemId);
// The series of the unit models of (department, unit), in model order.
std::vector<int> UnitModelSeriesOf(int nDeptId, int nUnitId);

}  // namespace ProjNeighbours
