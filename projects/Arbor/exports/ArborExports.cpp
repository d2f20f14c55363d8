// The library's exported entries; the parts live in ArborCore.

#include "RefreshSubject.h"

IRefreshSubject* Arbor::GetRefreshSubject()
{
    return &Arbor::CRefreshSubject::Instance();
}
