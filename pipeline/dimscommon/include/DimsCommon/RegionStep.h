#pragma once

// The region dimension's course, alike in the common-processing modules; the items and their rows
// are the module's.

#include <algorithm>
#include <vector>

#include "DimsCommon/TaskMng.h"

namespace DimsCommon {

// One item a region record (`makeItem(projectId, record)`); "正在处理分区维度", the items sorted and
// digested (`BlockText::ArchiveTextModeDigest`), the code stored under "regiondim"; the "regiondim"
// table of one `row(item)` an item only when the code differs from `recorded`. False when no code
// could be made.
template <class Item, class Records, class MakeItem, class Row>
bool RegionDimension(ITaskMng& mng, void (*log)(const CString&), const Records& records, MakeItem makeItem,
                     std::vector<Item>& items, const CString& recorded, CString& code, Row row)
{
    items.clear();
    const int projectId = mng.GetProjectId();
    for (const auto& record : records) items.push_back(makeItem(projectId, record));
    mng.Notify(L"正在处理分区维度");
    log(L"分区维度处理开始。");
    std::sort(items.begin(), items.end());
    code = BlockText::ArchiveTextModeDigest(items);
    if (code.IsEmpty()) return false;
    StoreCode(mng, kRegionTable, code);
    if (code == recorded) {
        log(L"分区维度不需要更新。");
        return true;
    }
    auto* table = new ImportTableData{kRegionTable, {}};
    for (const Item& item : items) table->rows += row(item);
    AppendTable(mng, table);
    log(L"分区维度处理完成。");
    return true;
}

}  // namespace DimsCommon
