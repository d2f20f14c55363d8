/*
 * Gathers a block's components, identical-component records and bar quantities into the report
 * data, and derives from it which handles belong to which region. Components must be added before
 * quantities, because a quantity is attached to the component stored under its key. The region
 * file is collected from the filled report. Build then obtains name and bytes through the virtual
 * methods, where missing data counts as success with empty bytes and only an archive error as
 * failure.
 */
#include "GJSerialData.h"

#include <cstdio>

#include "BlockOutput/BlockOutput.h"
#include "GJTables.h"

namespace GJBlock {

CString AttributeKey(IGJTaskInfo& task, const CString& projectId, const CString& text)
{
    // The block id key and the floor code are part of the digest, so the same text in another
    // block or on another floor gets a different key.
    return BlockText::MakeFieldsKey({task.GetBlockIdKey(), projectId, task.GetBlockInfo()->floorCode, text});
}

CString RegionKey(const CString& projectId, const CString& region, const CString& category)
{
    return BlockText::MakeFieldsKey({projectId, region, category});
}

CString RegionKey(const CString& projectId, const GJ_V8::SteelBar_Rec& bar)
{
    // Going through the text overload keeps the field order in one place, so both forms give the
    // same key.
    return RegionKey(projectId, bar.Region, bar.Category);
}

// ---------------------------------------------------------------- base

SerialFileData* CGJSerialData_Base::Build(bool& ok)
{
    m_file.name = GetFileName();
    ok = Serialize(m_file.content);
    // The object keeps ownership of the file. A caller may move the contents out, since the next
    // Build sets both name and bytes again.
    return &m_file;
}

bool CGJSerialData_Base::IsFloorBlock() { return !GJ_V8::IsOrdinaryBlock(*m_pTask->GetBlockInfo()); }

template <class Record>
bool CGJSerialData_Base::WriteArchive(const Record& record, std::string& bytes, const wchar_t* failure)
{
    TextArchive::ArchiveError error;
    if (TextArchive::SaveToText(record, bytes, &error)) return true;
    std::printf("%d\n%s\n", error.code, error.message.c_str());
    // A failed save may leave part of the text behind, and the caller must not get it as file
    // content.
    bytes.clear();
    m_pTool->WriteLog(failure);
    return false;
}

// ---------------------------------------------------------------- report

CString CGJSerialData_Report::ComponentKey(const GJ_V8::Component_Rec& component, const CString& privateKey)
{
    const CString attribute = AttributeKey(*m_pTask, m_pTask->Keys().ProjectId(), component.Text12);
    // The attribute key is a digest itself and goes in as one field. Text7 separates components
    // that share the same attributes within the block.
    return BlockText::MakeFieldsKey({attribute, privateKey, m_pTask->GetBlockInfo()->blockName, component.Text7});
}

CString CGJSerialData_Report::LogText(const wchar_t* format, const CString& key)
{
    const GJ_V8::BlockInfo& info = *m_pTask->GetBlockInfo();
    return CString::Formatted(format, info.blockName, info.typeFolder, info.subTypeFolder, key);
}

bool CGJSerialData_Report::AddTuyuan(const GJ_V8::Component_Rec& component, const CString& privateKey)
{
    // A component without a drawing is keyed as the element tables key it (with the empty private
    // key), so its quantities and handles find it.
    const CString key = ComponentKey(component, component.Kind == L"piccom" ? privateKey : CString());
    // A repeated key is refused and not merged, since the quantities of two components would end
    // up under one entry. ProcessComponents fails the whole block on this result.
    if (m_data.components.count(key)) {
        m_pTool->WriteLog(LogText(L"添加图元key有重复-%s-%s-%s-%s", key));
        return false;
    }
    auto t = std::make_shared<GJFILESERIAL::tagGJTuyuanInfoEx>();
    t->componentKey = key;
    t->blockIdKey = m_pTask->GetBlockIdKey();
    t->text3 = component.Text7;
    t->text4 = component.Text4;
    t->name = component.Text12;
    t->text6 = component.Text6;
    t->attributeKey = AttributeKey(*m_pTask, m_pTask->Keys().ProjectId(), component.Text12);
    // The private key is stored as passed, even when the component key above was made with an
    // empty one.
    t->privateKey = privateKey;
    t->count = component.Count;
    m_data.components.emplace(key, std::move(t));
    return true;
}

bool CGJSerialData_Report::AddJTTuyuan(const GJ_V8::SameData_Rec& same, const CString& componentKey)
{
    // The handle is the map key, so it must be unique in the block. The first record stays and the
    // repeated one is dropped with a log entry.
    if (m_data.sameData.count(same.Handle)) {
        m_pTool->WriteLog(LogText(L"同一楼层有相同handle-%s-%s-%s-%s", same.Handle));
        return false;
    }
    m_data.sameData.emplace(same.Handle, std::make_shared<GJFILESERIAL::tagGJJTTuyuanEx>(
                                             GJFILESERIAL::tagGJJTTuyuanEx{componentKey, same.Handle, same.Text3}));
    return true;
}

bool CGJSerialData_Report::AddQuantity(const GJ_V8::SteelBar_Rec& bar, const CString& componentKey)
{
    auto it = m_data.components.find(componentKey);
    // A bar whose component was never added has an unknown or empty key. Its quantity is logged
    // and left out of the report.
    if (it == m_data.components.end()) {
        m_pTool->WriteLog(LogText(L"添加工程量信息时报-%s-%s-%s-%s", componentKey));
        return false;
    }
    auto q = std::make_shared<GJFILESERIAL::tagGJQuantityInfoEx>();
    q->componentKey = componentKey;
    q->regionKey = m_pTask->Keys().Region(bar.Region, bar.Category);
    q->text3 = bar.Text28;
    q->jointType = bar.JointType;
    q->text5 = bar.Text20;
    q->barKind = bar.BarKind;
    q->text7 = bar.Text19;
    q->count = bar.Count;
    q->grade = bar.Grade;
    q->diameter = bar.Diameter;
    // Int6 and Real10 arrive already adjusted by ProcessRebar: the joint count is added and the
    // length of the decimals cut to three by rounding.
    q->int11 = bar.Int6;
    q->real12 = bar.Real12;
    q->real13 = bar.Real10;
    it->second->quantities.push_back(std::move(q));
    return true;
}

bool CGJSerialData_Report::Serialize(std::string& bytes)
{
    bytes.clear();
    // Returning true with empty bytes keeps a block without components from being reported as an
    // error.
    if (IsFloorBlock() || m_data.components.empty()) return true;
    const GJ_V8::BlockInfo& info = *m_pTask->GetBlockInfo();
    // These fields are set just before archiving, so a reader of Data() before that finds them
    // unset, as CollectFrom does in WriteOutput.
    m_data.typeFolder = info.typeFolder;
    m_data.subTypeFolder = info.subTypeFolder;
    m_data.floorKey = info.floorKey;
    m_data.blockIdKey = m_pTask->GetBlockIdKey();
    return WriteArchive(m_data, bytes, L"序列化报表文件数据时报");
}

// ---------------------------------------------------------------- region handles

bool CollectHandles(
    const GJFILESERIAL::tagGJTuyuanInfoEx& component,
    const std::map<CString, std::shared_ptr<GJFILESERIAL::tagGJJTTuyuanEx>, GJFILESERIAL::TextLess>& same,
    std::vector<CString>& handles)
{
    // The handles are appended, so the result compares sizes: a vector that held 2 handles and
    // still holds 2 gives false, although it is not empty.
    const std::size_t before = handles.size();
    // The map is keyed by handle and not by component, so each call scans all records; the map
    // order makes the added handles ascending.
    for (const auto& [handle, record] : same)
        if (record->componentKey == component.componentKey) handles.push_back(handle);
    return handles.size() > before;
}

bool CollectRegionKeys(const std::vector<std::shared_ptr<GJFILESERIAL::tagGJQuantityInfoEx>>& quantities,
                       std::set<CString, GJFILESERIAL::TextLess>& keys)
{
    for (const auto& q : quantities) keys.insert(q->regionKey);
    return !quantities.empty();
}

void CGJSerialData_RegionHandle::CollectFrom(const GJFILESERIAL::SerialBlockData& report)
{
    const CString blockName = m_pTask->GetBlockInfo()->blockName;
    for (const auto& [key, component] : report.components) {
        std::vector<CString> handles;
        // A component without identical-component records has no handles to list and gives no
        // region record; the same holds below for one without quantities.
        if (!CollectHandles(*component, report.sameData, handles)) continue;
        std::set<CString, GJFILESERIAL::TextLess> regions;
        if (!CollectRegionKeys(component->quantities, regions)) continue;
        // Each region gets the full handle list. Handles h1 and h2 with quantities in regions A, A
        // and B give two records, A with h1 and h2, and B with h1 and h2. Records are appended, so
        // a second call on the same object would double them.
        for (const CString& region : regions) AddRegion({blockName, region, handles});
    }
}

bool CGJSerialData_RegionHandle::Serialize(std::string& bytes)
{
    bytes.clear();
    // The region list can be empty although the report has components, for example when none of
    // them has handles; that is a success with empty bytes.
    if (IsFloorBlock() || m_regions.empty()) return true;
    return WriteArchive(m_regions, bytes, L"序列化分区文件数据时失败");
}

}  // namespace GJBlock
