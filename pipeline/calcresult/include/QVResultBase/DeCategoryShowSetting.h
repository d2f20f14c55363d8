#pragma once

#include "QVResultBase/Variant.h"

#include <map>
#include <set>
#include <vector>

#include "QVResultBase/ResultRecords.h"

// Group name (the first piece of a component type's name path) to the kinds whose names are shown,
// both in the order of their UTF-16 code units (the order of the entries in "ProjInfo.ini").
using CategoryKinds = std::set<CString, os::text::Utf16Less>;
using CategoryShowMap = std::map<CString, CategoryKinds, os::text::Utf16Less>;

QVRESULT_INTERFACES_BEGIN
// How a norm result's category list is shown, per project ("ProjInfo.ini" in the project folder).
class IQVDMDeCategoryShowSetting {
public:
    virtual bool SaveSetting(const CString& projectFolder, const CategoryShowMap& map) = 0;
    virtual bool LoadCategoryMap(const CString& projectFolder, CategoryShowMap& map) = 0;
    virtual bool LoadSetting(const CString& projectFolder) = 0;
    virtual bool ClearSetting() = 0;
    virtual CString GetCategoryName(const std::vector<ParamItem>& items, int compType) = 0;
    virtual CString GetDefaultCategoryName(const std::vector<ParamItem>& items) = 0;
    virtual ~IQVDMDeCategoryShowSetting() = default;
};
QVRESULT_INTERFACES_END
