// The library's exported entries; the parts live in ArborCore.

#include "ProjTreeShow.h"
#include "RefreshSubject.h"

IRefreshSubject* Arbor::GetRefreshSubject() { return &Arbor::CRefreshSubject::Instance(); }

IProjTree* Arbor::GetIProjTree() { return &CProjTreeShow::Instance(); }

IRefreshObserver* Arbor::GetRefreshObserver() { return &CProjTreeShow::Instance(); }
