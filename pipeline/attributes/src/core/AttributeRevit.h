#pragma once

#include <map>
#include <string>
#include <vector>

#include "AttrCatalog/AttrCatalog.h"
#include "QVIMDB/QVIMProjectObject.h"

namespace AttrCatalog {

// The attribute records of a model exported from Revit: templates, each with a GUID of this run,
// and the components of a floor naming their template's GUID.
class CAttributeRevit final : public AttrMng_Extract::IAttributeRevit {
public:
    ~CAttributeRevit() override = default;

    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* manager,
              QVIMEXPIMP::Interface::IQVIMProjectObject* project) override;
    void GetTemplateAttributes(std::vector<REVIT_PUB::StTmplAttr>& templates) override;
    void GetFloorAttributes(CString& floorKey, std::vector<REVIT_PUB::StHandleAttr>& components) override;
    void Release() override;

    const std::map<std::wstring, CString>& TemplateGuids() const { return guids_; }

private:
    QVIMEXPIMP::Interface::IQVIMProjectObject* project_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMSelectionView* selectionView_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMModelLoader* loader_ = nullptr;
    std::map<std::wstring, std::wstring> floors_;
    std::vector<int> domains_;
    std::map<std::wstring, CString> guids_;  // template key -> GUID
};

// The parameter groups of a parameter list; empty when no parameter passes.
std::vector<REVIT_PUB::StGroupAttr> BuildParameterGroups(const std::vector<std::map<int, std::wstring>>& parameters);

}  // namespace AttrCatalog
