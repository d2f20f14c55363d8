#pragma once

#include <string>
#include <vector>

#include "TJBlockContext.h"

namespace SplitTJ {

class CTJAppDataOper;

// "rhdata": the element ids of each (floor list, region) of the block's results.
class CTJSerialData_RegionHandle {
public:
    explicit CTJSerialData_RegionHandle(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddCalcResult(const TJ_V7_1::CalResultRec& r);
    bool Empty() const { return m_regions.empty(); }
    // The list as archive text (no final line feed); false with `text` empty on an archive error.
    bool Serialize(std::string& text) const;

private:
    const CTJAppDataOper* m_owner;
    std::vector<GJFILESERIAL::RegionCompInfo> m_regions;
    TextMap<std::size_t> m_index;  // floor list + "\n" + region key
    CString m_pair;                // such a text, reused for every result
};

}  // namespace SplitTJ
