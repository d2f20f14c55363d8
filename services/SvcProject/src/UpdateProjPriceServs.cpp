#include "UpdateProjPriceServs.h"

namespace svcproject {

void CPriceItems::Set(const std::vector<StProjPriceItem>& items, std::vector<ProjectSoap::ns1__projPriceItem*>& wire)
{
    wire.clear();
    m_items.clear();
    for (const StProjPriceItem& in : items) {
        auto item = std::make_unique<Item>();
        item->record.IProjID = in.projId;
        KeepText(WideToUtf8(in.characteristic), item->characteristic, item->record.strCharacterist);
        KeepText(WideToUtf8(in.label), item->label, item->record.strLabel);
        KeepText(WideToUtf8(in.name), item->name, item->record.strName);
        KeepText(WideToUtf8(in.price), item->price, item->record.strPrice);
        KeepText(WideToUtf8(in.unit), item->unit, item->record.strUnit);
        wire.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

}  // namespace svcproject
