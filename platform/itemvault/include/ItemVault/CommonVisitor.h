#pragma once

#include "ItemVault/Records.h"
#include "os/CString.h"
#include "os/Export.h"

// The item library reader, loaded by name ("ItemVault.dll"). One visitor opens one library file at a
// time, read-only; every record it hands over is a new heap object that the caller deletes.
namespace ItemVault {

// Slot order is part of the contract: callers built apart call through this table.
class KVX_API ICommonVisitor {
public:
    virtual ~ICommonVisitor() = default;
    // `mode` is accepted and ignored (callers pass -1). False: GetLastErrorText says why.
    virtual bool OpenLibrary(const CString& path, int mode) = 0;
    virtual bool CloseLibrary() = 0;
    virtual CString GetLastErrorText() = 0;
    // Null when no bill library is open.
    virtual BillProfileRecord* GetBillProfile() = 0;
    // `flags` is accepted and ignored (callers pass 0). Records are appended.
    virtual bool GetBillItems(BillItemList& items, int flags) = 0;
    // `selector` 1 or 0 picks one of the two chapter sets; an id already in `chapters` keeps its
    // entry (the new record is deleted).
    virtual bool GetBillChapters(ChapterTable& chapters, int flags, int selector) = 0;
    virtual bool GetQuotaChapters(ChapterTable& chapters) = 0;
    virtual bool GetMaterialChapters(ChapterTable& chapters) = 0;
    virtual bool GetQuotaItems(QuotaItemList& items, int flags) = 0;
    virtual bool GetMaterialItems(MaterialItemList& items) = 0;
    // Accepted and ignored (callers pass 7 before closing).
    virtual void PrepareClose(int how) = 0;
};

}  // namespace ItemVault

// A new visitor (null when it cannot be made); freed with FreeCommonVisitor.
extern "C" KVX_API ItemVault::ICommonVisitor* GetCommonVisitor();
extern "C" KVX_API void FreeCommonVisitor(ItemVault::ICommonVisitor* visitor);
