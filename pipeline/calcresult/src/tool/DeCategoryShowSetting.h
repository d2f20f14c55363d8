/*
 * Declares the setting that decides, per component group, which category names are shown; the
 * texts depend on the map held between LoadSetting and ClearSetting.
 */
#pragma once

#include <memory>

#include "QVResultBase/DeCategoryShowSetting.h"

class CQVDMDeCategroryShowSetting : public IQVDMDeCategoryShowSetting {
public:
    bool SaveSetting(const CString& projectFolder, const CategoryShowMap& map) override;
    // Fills the caller's map and leaves m_map alone.
    bool LoadCategoryMap(const CString& projectFolder, CategoryShowMap& map) override;
    bool LoadSetting(const CString& projectFolder) override;
    bool ClearSetting() override;
    CString GetCategoryName(const std::vector<ParamItem>& items, int compType) override;
    CString GetDefaultCategoryName(const std::vector<ParamItem>& items) override;

private:
    std::unique_ptr<CategoryShowMap> m_map;  // none until LoadSetting
};
