#pragma once

#include <map>

#include "CommonKit/SortAssist.h"

// Exported so that a fresh object can be made where learnt keys must start empty (tests).
class KVX_API CSortAssist : public KVX_TOOLS::ISortAssist {
public:
    CSortAssist();
    int GetFloorKey(const CString& floor) override;
    int GetGJTypeKey(const CString& name) override;
    int GetGJSubKey(const CString& name) override;
    int GetGJLinkKey(const CString& name) override;
    int GetTJTypeKey(const CString& name) override;
    int GetTJTypeKeyX100(const CString& name) override;
    int GetTJSubKey(const CString& name) override;
    int GetAZPathKey(const CString& path) override;
    int CompareNatural(CString a, CString b) override;

private:
    std::map<CString, int> m_gjTypes;
    std::map<CString, int> m_tjTypes;
    std::map<CString, int> m_tjSubs;
    std::map<CString, int> m_azPaths;
    std::map<CString, int> m_gjLinks;
    std::map<CString, int> m_floors;
};
