#pragma once

#include <set>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "GJBlockTools.h"
#include "SplitGJ/GJFileSerial.h"

namespace GJBlock {

// A serial file of the block ("rpdata", "rhdata"): its name and bytes travel in the BlockOutput.
class CGJSerialData_Base {
public:
    CGJSerialData_Base(IGJInnerTool* tool, IGJTaskInfo* task) : m_pTool(tool), m_pTask(task) {}
    virtual ~CGJSerialData_Base() = default;
    CGJSerialData_Base(const CGJSerialData_Base&) = delete;
    CGJSerialData_Base& operator=(const CGJSerialData_Base&) = delete;

    // Name and bytes; `ok` tells whether the bytes could be made.
    SerialFileData* Build(bool& ok);
    virtual CString GetFileName() const { return CString(); }
    virtual bool Serialize(std::string& bytes)
    {
        (void)bytes;
        return false;
    }

protected:
    // The archive text of the record, without the line feed its closing adds; on an archive error the
    // bytes stay empty, `failure` goes to the log and the code and message to the standard output.
    template <class Record>
    bool WriteArchive(const Record& record, std::string& bytes, const wchar_t* failure);
    // True for the area and axis blocks, which have no serial data.
    bool IsFloorBlock();

    SerialFileData m_file;
    IGJInnerTool* m_pTool;
    IGJTaskInfo* m_pTask;
};

// "rpdata": every component of the block with its quantities, and the identical components.
class CGJSerialData_Report : public CGJSerialData_Base {
public:
    using CGJSerialData_Base::CGJSerialData_Base;
    CString GetFileName() const override { return L"rpdata"; }
    bool Serialize(std::string& bytes) override;

    // False for a repeated component key.
    bool AddTuyuan(const GJ_V8::Component_Rec& component, const CString& privateKey);
    // False for a repeated handle.
    bool AddJTTuyuan(const GJ_V8::SameData_Rec& same, const CString& componentKey);
    // False when no component is stored under the key.
    bool AddQuantity(const GJ_V8::SteelBar_Rec& bar, const CString& componentKey);

    // The component key of a component, as the element tables key it.
    CString ComponentKey(const GJ_V8::Component_Rec& component, const CString& privateKey);
    const GJFILESERIAL::SerialBlockData& Data() const { return m_data; }

private:
    CString LogText(const wchar_t* format, const CString& key);

    GJFILESERIAL::SerialBlockData m_data;
};

// "rhdata": per component and region with quantities, the component's handles.
class CGJSerialData_RegionHandle : public CGJSerialData_Base {
public:
    using CGJSerialData_Base::CGJSerialData_Base;
    CString GetFileName() const override { return L"rhdata"; }
    bool Serialize(std::string& bytes) override;

    void AddRegion(GJFILESERIAL::RegionCompInfo region) { m_regions.push_back(std::move(region)); }
    // The region records of the report's components, in ascending component key and region key.
    void CollectFrom(const GJFILESERIAL::SerialBlockData& report);
    const std::vector<GJFILESERIAL::RegionCompInfo>& Regions() const { return m_regions; }

private:
    std::vector<GJFILESERIAL::RegionCompInfo> m_regions;
};

// The handles of the component's identical components, ascending; true when there are any.
bool CollectHandles(
    const GJFILESERIAL::tagGJTuyuanInfoEx& component,
    const std::map<CString, std::shared_ptr<GJFILESERIAL::tagGJJTTuyuanEx>, GJFILESERIAL::TextLess>& same,
    std::vector<CString>& handles);
// The region keys of the component's quantities, ascending without repeats; true when it has any.
bool CollectRegionKeys(const std::vector<std::shared_ptr<GJFILESERIAL::tagGJQuantityInfoEx>>& quantities,
                       std::set<CString, GJFILESERIAL::TextLess>& keys);

}  // namespace GJBlock
