#pragma once

#include <memory>
#include <vector>

#include "AttributeMng.h"
#include "AttributeRevit.h"

namespace AttrCatalog {

// Owns every object the library hands out, in creation order, until the library is unloaded.
class CAttrMngFactory {
public:
    virtual ~CAttrMngFactory();

    CAttributeMng* NewAttributeMng();
    CAttributeRevit* NewAttributeRevit();

private:
    std::vector<std::unique_ptr<CAttributeMng>> catalogues_;
    std::vector<std::unique_ptr<CAttributeRevit>> revitObjects_;
};

}  // namespace AttrCatalog
