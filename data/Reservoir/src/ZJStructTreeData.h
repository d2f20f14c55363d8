#pragma once

#include <map>
#include <vector>

#include "SvcZJ/ZJServices.h"
#include "os/CString.h"

// The model trees of cost unit projects, as the five "getUnitProjModelTreeInfo_*" services give
// them, kept per unit project key. Each operation copies the kept list into the caller's list,
// asking the service on the first call for a key; false, and nothing kept, when that call fails.
// The installation profession list is put in the profession order before it is kept.
class KVX_API CZJStructTreeData {
public:
    bool GetUnitProjModelTreeGJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list);
    bool GetUnitProjModelTreeTJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list);
    bool GetUnitProjModelTreeAZFloor(const CString& strUnitProjKey, std::vector<CString>& list);
    bool GetUnitProjModelTreeAZProf(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list);
    bool GetUnitProjModelTreeAZSys(const CString& strUnitProjKey, std::vector<ModelSysItem>& list);
    // Every kept list.
    void Clear();

    // The installation profession order: by the installation path order of "third@second@first",
    // smaller first; where neither path is known, by the second level.
    static void SortProfessions(std::vector<ModelLevelItem>& items);

private:
    std::map<CString, std::vector<ModelLevelItem>> m_gj;
    std::map<CString, std::vector<ModelLevelItem>> m_tj;
    std::map<CString, std::vector<CString>> m_azFloor;
    std::map<CString, std::vector<ModelLevelItem>> m_azProf;
    std::map<CString, std::vector<ModelSysItem>> m_azSys;
};
