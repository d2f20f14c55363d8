#include "ProjNeighbours.h"

#include "CommonKit/LogRecord.h"

// The organisation data, the project-structure items and the organisation trees are not built yet:
// each asking call finds nothing and says so in "local.log". Forgetting trees has nothing to forget.
namespace ProjNeighbours {

namespace {

void NotBuilt(const wchar_t* szWhat)
{
    TKVX_TOOLBOX::WriteLogRecord(CString(L"ProjNeighbours: ") + szWhat + L" not built");
}

}  // namespace

std::wstring DeptName(int)
{
    NotBuilt(L"organisation data");
    return {};
}

void ForgetUnitProjectTrees(int) {}

bool FindUnitModelRef(int, UnitModelRefRecord&)
{
    NotBuilt(L"organisation trees");
    return false;
}

bool FindZjModelRef(const CString&, ZjModelRefRecord&)
{
    NotBuilt(L"organisation trees");
    return false;
}

std::vector<int> UnitModelSeries(int)
{
    NotBuilt(L"project-structure items");
    return {};
}

CString ModelKindName(int)
{
    NotBuilt(L"project-structure items");
    return {};
}

std::vector<ChildItem> ChildItems(int, int)
{
    NotBuilt(L"project-structure items");
    return {};
}

std::vector<int> UnitModelSeriesOf(int, int)
{
    NotBuilt(L"project-structure items");
    return {};
}

}  // namespace ProjNeighbours
