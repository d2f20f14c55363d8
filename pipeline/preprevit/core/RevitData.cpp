/*
 * Gathers the templates, floors and axis crossings of a run in one record, appending in call
 * order, and writes it out in a single step.
 */
#include "RevitData.h"

#include "PrepCommon/RecordFile.h"

namespace PrepRevit {

void CRevitData::AddTemplates(const std::vector<REVIT_PUB::StTmplAttr>& templates)
{
    m_public.templates.insert(m_public.templates.end(), templates.begin(), templates.end());
}

void CRevitData::AddFloorAttributes(const CString& floorKey, std::vector<REVIT_PUB::StHandleAttr> elements)
{
    m_public.floors.push_back({floorKey, std::move(elements)});
}

void CRevitData::AddAxisPoints(const CString& floorKey, const CString& floorLevel,
                               const std::vector<AxisPosMng_Extract::AxisPointRec>& points)
{
    // The braces fill AxisJDPoint by position, so this order must follow its fields; the elevation
    // lands in levelText.
    for (const AxisPosMng_Extract::AxisPointRec& p : points)
        m_public.axisPoints.push_back({floorKey, floorLevel, p.axis1, p.axis2, p.label, p.x, p.y, p.elevation});
}

bool CRevitData::SaveToFile()
{
    return PrepCommon::WriteRecordFile(m_public, PrepCommon::BlockFolder(*m_pTool->GetWorkInfo()) + L"input.pubdata");
}

}  // namespace PrepRevit
