#pragma once

#include <vector>

#include "SvcAZ/AZServices.h"
#include "SvcTJ/TJServices.h"

// The process-wide component catalogues and installation service cache the structure trees and the
// plan data read. A catalogue is fetched on the first lookup and kept; a fetch that fails keeps
// nothing, so the next lookup asks again. Safe to call from any thread.
namespace ComponentCatalogues {

// Whether the catalogue could be had; false when its fetch failed.
bool HaveTJCatalogue();
bool HaveAZCatalogue();
// The catalogue entry of a component key; false when the key is not in it (or there is no catalogue).
bool FindTJComponent(const CString& strCompKey, StTJComponent& comp);
bool FindAZComponent(const CString& strCompKey, AZComponentRecord& comp);

// The installation records of one unit project ("getAZStructList", "getAZSystemList"), fetched
// on first use and kept; false when the fetch failed.
bool GetAZStructs(int nProxyId, std::vector<AZStructRecord>& records);
bool GetAZSystems(int nProxyId, std::vector<AZSystemRecord>& records);
// Drops the installation records of one unit project, or of all.
void ForgetAZRecords(int nProxyId);
void ClearAZRecords();

}  // namespace ComponentCatalogues
