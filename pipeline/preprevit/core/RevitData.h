#pragma once

#include <vector>

#include "AxisLocator/AxisPosMng.h"
#include "InnerTool.h"
#include "PrepRevit/REVIT_PUB.h"

namespace PrepRevit {

// The public data of one run: what the catalogues give, copied into the records, and its file.
class CRevitData : public CInnerToolHolder {
public:
    void AddTemplates(const std::vector<REVIT_PUB::StTmplAttr>& templates);
    // A floor without elements still gets its record.
    void AddFloorAttributes(const CString& floorKey, std::vector<REVIT_PUB::StHandleAttr> elements);
    // Texts 2 to 7 of each crossing after the floor key and level; the crossing's own floor text is
    // not kept.
    void AddAxisPoints(const CString& floorKey, const CString& floorLevel,
                       const std::vector<AxisPosMng_Extract::AxisPointRec>& points);
    REVIT_PUB::PublicData& Public() { return m_public; }
    // "input.pubdata" in the block folder of the work record (folders made when missing; an existing
    // file replaced).
    bool SaveToFile();

private:
    REVIT_PUB::PublicData m_public;
};

}  // namespace PrepRevit
