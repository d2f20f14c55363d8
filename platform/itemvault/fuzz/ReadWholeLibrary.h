#pragma once

// Everything a caller may ask of a library file, in the order the readers ask it, with every record
// freed: the fuzzer's body, and what its seeds' test runs.
#include <memory>

#include "ItemVault/CommonVisitor.h"

namespace ItemVault {

template <class List>
void FreeRecords(List& list)
{
    for (auto& entry : list) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(entry)>>) delete entry;
        else delete entry.second;
    }
    list.clear();
}

// True when the file opened; the reads' answers do not matter, only that each ends.
inline bool ReadWholeLibrary(ICommonVisitor& visitor, const CString& path)
{
    if (!visitor.OpenLibrary(path, -1)) return false;
    std::unique_ptr<BillProfileRecord> profile(visitor.GetBillProfile());
    BillItemList bills;
    visitor.GetBillItems(bills, 0);
    FreeRecords(bills);
    for (int selector : {1, 0}) {
        ChapterTable chapters;
        visitor.GetBillChapters(chapters, 0, selector);
        FreeRecords(chapters);
    }
    ChapterTable quotaChapters, materialChapters;
    visitor.GetQuotaChapters(quotaChapters);
    visitor.GetMaterialChapters(materialChapters);
    FreeRecords(quotaChapters);
    FreeRecords(materialChapters);
    QuotaItemList quotas;
    visitor.GetQuotaItems(quotas, 0);
    FreeRecords(quotas);
    MaterialItemList materials;
    visitor.GetMaterialItems(materials);
    FreeRecords(materials);
    visitor.PrepareClose(7);
    visitor.CloseLibrary();
    return true;
}

}  // namespace ItemVault
