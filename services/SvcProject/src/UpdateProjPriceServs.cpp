#include "UpdateProjPriceServs.h"

#include "CommonKit/SoapText.h"

namespace svcproject {

void CPriceItems::Set(const std::vector<StProjPriceItem>& items, std::vector<ProjectSoap::ns1__projPriceItem*>& wire)
{
    wire.clear();
    m_items.clear();
    for (const StProjPriceItem& in : items) {
        auto item = std::make_unique<Item>();
        item->record.IProjID = in.projId;
        TKVX_TOOLBOX::KeepUtf8(in.characteristic, item->characteristic, item->record.strCharacterist);
        TKVX_TOOLBOX::KeepUtf8(in.label, item->label, item->record.strLabel);
        TKVX_TOOLBOX::KeepUtf8(in.name, item->name, item->record.strName);
        TKVX_TOOLBOX::KeepUtf8(in.price, item->price, item->record.strPrice);
        TKVX_TOOLBOX::KeepUtf8(in.unit, item->unit, item->record.strUnit);
        wire.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

}  // namespace svcproject
