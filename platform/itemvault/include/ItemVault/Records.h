#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The records of an item library: what the reader hands out (heap objects the caller deletes) and
// what the writer stores. Fields stand in the order the readers rely on.
namespace ItemVault {

enum class LibraryKind : int32_t { Bill = 0, Quota = 1, Material = 2 };

struct KVX_API ChapterRecord {
    int32_t Id = 0;
    int32_t ParentId = 0;  // 0 or the chapter's own id at a top chapter
    CString Code;
    CString Name;
    // Bill libraries keep two chapter sets; GetBillChapters' selector picks one.
    int32_t Set = 1;
};

struct KVX_API BillItemRecord {
    CString Text1;  // code
    CString Text2;  // name
    CString Text3;  // unit
    CString Text4;  // features
    CString Text5;  // work content
    int32_t ChapterId = 0;
};

struct KVX_API QuotaItemRecord {
    int32_t Kind = 0;
    CString Text1;  // code
    CString Text2;  // name
    CString Text3;  // unit
    CString Text4;
    CString Text5;
    int32_t Flags = 0;
    int32_t ChapterId = 0;
};

struct KVX_API MaterialItemRecord {
    CString Text1;  // code
    CString Text2;  // name
    CString Text3;  // specification
    CString Text4;  // unit
    CString Text5;  // type
    double Price = 0;
    CString Text6;
    CString Text7;
    CString Text8;
    double Weight = 0;
    CString Text9;
    int32_t Flags = 0;
    CString Text10;
    CString Text11;
    int32_t ChapterId = 0;
};

struct KVX_API BillProfileRecord {
    int32_t CodeLength = 12;
    int32_t SerialLength = 3;
};

// The containers the reader fills; every pointer in them is the caller's to delete.
using ChapterTable = std::map<int32_t, ChapterRecord*>;
using BillItemList = std::vector<BillItemRecord*>;
using QuotaItemList = std::vector<QuotaItemRecord*>;
using MaterialItemList = std::vector<MaterialItemRecord*>;

}  // namespace ItemVault
