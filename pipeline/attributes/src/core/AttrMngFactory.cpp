/*
 * Creates attribute objects on request and owns them; callers must not delete the raw pointers
 * they get.
 */
#include "AttrMngFactory.h"

namespace AttrCatalog {

CAttrMngFactory::~CAttrMngFactory()
{
    // Catalogues go first; implicit member destruction would take the Revit objects first.
    catalogues_.clear();
    revitObjects_.clear();
}

CAttributeMng* CAttrMngFactory::NewAttributeMng()
{
    catalogues_.push_back(std::make_unique<CAttributeMng>());
    return catalogues_.back().get();
}

CAttributeRevit* CAttrMngFactory::NewAttributeRevit()
{
    revitObjects_.push_back(std::make_unique<CAttributeRevit>());
    return revitObjects_.back().get();
}

}  // namespace AttrCatalog
