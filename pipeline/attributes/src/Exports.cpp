#include <memory>

#include "AttrCatalog/AttrCatalog.h"
#include "AttrConfigMng.h"
#include "AttrMngFactory.h"

namespace {

// The one factory; created by the first call of either export, destroyed with the library.
std::shared_ptr<AttrCatalog::CAttrMngFactory>& Factory()
{
    static std::shared_ptr<AttrCatalog::CAttrMngFactory> holder;
    if (!holder) holder = std::make_shared<AttrCatalog::CAttrMngFactory>();
    return holder;
}

}  // namespace

AttrMng_Extract::IAttributeMng* GetAttributeMng() { return Factory()->NewAttributeMng(); }

AttrMng_Extract::IAttributeRevit* GetAttributeRevit() { return Factory()->NewAttributeRevit(); }

void ReadAttributeDefinitionsAhead(int discipline) { AttrCatalog::CAttrConfigMng::ReadAhead(discipline); }
