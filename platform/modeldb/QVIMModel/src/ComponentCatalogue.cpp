#include <algorithm>

#include "QVIMModel/QVIMComponentType.h"
#include "QVIMModel/QVIMInterface.h"

// The one table of component types and domains. The import maps and attribute definitions the
// fixture generator installs are written from it, so a model, its maps and its catalogue agree.
namespace QVIM::Product {

namespace {

constexpr int kAll = -1;

std::vector<QVIMComponentTypeInfo> MakeTypes()
{
    std::vector<QVIMComponentTypeInfo> types = {
        {1001, L"QVIMWall", QVIM_PRODUCT_TJ, L"墙", 10},
        {1002, L"QVIMColumn", QVIM_PRODUCT_TJ, L"柱", 10},
        {1003, L"QVIMBeam", QVIM_PRODUCT_TJ, L"梁", 10},
        {1004, L"QVIMSlab", QVIM_PRODUCT_TJ, L"板", 10},
        {1005, L"QVIMFooting", QVIM_PRODUCT_TJ, L"独立基础", 11},
        {1006, L"QVIMEarthwork", QVIM_PRODUCT_TJ, L"土方", 11},
        {1007, L"QVIMDoor", QVIM_PRODUCT_TJ, L"门", 12},
        {1008, L"QVIMWindow", QVIM_PRODUCT_TJ, L"窗", 12},
        {1009, L"QVIMRoom", QVIM_PRODUCT_TJ, L"房间", 13},
        {1210, L"QVIMConstructionSection", kAll, L"施工段", 90},
        {2001, L"QVIMRebarColumn", QVIM_PRODUCT_GJ, L"柱", 20},
        {2002, L"QVIMRebarBeam", QVIM_PRODUCT_GJ, L"梁", 20},
        {2003, L"QVIMRebarSlab", QVIM_PRODUCT_GJ, L"板", 20},
        {2004, L"QVIMRebarShearWall", QVIM_PRODUCT_GJ, L"剪力墙", 20},
        {3001, L"QVIMPipe", QVIM_PRODUCT_AZ, L"管道", 30},
        {3002, L"QVIMValve", QVIM_PRODUCT_AZ, L"阀门", 30},
        {3003, L"QVIMPipeFitting", QVIM_PRODUCT_AZ, L"管件", 30},
        {3004, L"QVIMLamp", QVIM_PRODUCT_AZ, L"灯具", 31},
        {3005, L"QVIMWire", QVIM_PRODUCT_AZ, L"电线导管", 31},
        {3006, L"QVIMCableTray", QVIM_PRODUCT_AZ, L"桥架", 31},
        {3007, L"QVIMDuct", QVIM_PRODUCT_AZ, L"风管", 32},
        {3105, L"QVIMInstallLead", QVIM_PRODUCT_AZ, L"引线", 33},
        {3106, L"QVIMTemplateInstance", kAll, L"模板实例", 91},
        {4001, L"QVIMRevitWall", QVIM_PRODUCT_REVIT, L"墙", 40},
        {4002, L"QVIMRevitColumn", QVIM_PRODUCT_REVIT, L"柱", 40},
        {4003, L"QVIMRevitFloor", QVIM_PRODUCT_REVIT, L"楼板", 40},
        {4004, L"QVIMRevitDoor", QVIM_PRODUCT_REVIT, L"门", 40},
    };
    static const wchar_t* const kGeometric[] = {
        L"QVIMGeoPoint",   L"QVIMGeoLine",    L"QVIMGeoArc",    L"QVIMGeoFace", L"QVIMGeoBody",
        L"QVIMGeoColumn",  L"QVIMGeoBeam",    L"QVIMGeoSlab",   L"QVIMGeoWall", L"QVIMGeoStair",
        L"QVIMGeoFooting", L"QVIMGeoOpening", L"QVIMGeoTrench", L"QVIMGeoOther"};
    for (int i = 0; i < 14; ++i)
        types.push_back({QVIM_COMP_REBAR_GEOMETRIC_FIRST + i, kGeometric[i], QVIM_PRODUCT_GJ, L"几何构件", 29});
    std::sort(types.begin(), types.end(),
              [](const QVIMComponentTypeInfo& a, const QVIMComponentTypeInfo& b) { return a.type < b.type; });
    return types;
}

}  // namespace

const std::vector<QVIMComponentTypeInfo>& GetComponentTypeCatalogue()
{
    static const std::vector<QVIMComponentTypeInfo> types = MakeTypes();
    return types;
}

const std::vector<QVIMDomainInfo>& GetDomainCatalogue()
{
    static const std::vector<QVIMDomainInfo> domains = {
        {QVIM_PRODUCT_GJ, 0, L"结构"},    {QVIM_PRODUCT_GJ, 7, L"钢筋"},   {QVIM_PRODUCT_TJ, 0, L"建筑"},
        {QVIM_PRODUCT_TJ, 6, L"装饰"},    {QVIM_PRODUCT_AZ, 1, L"给排水"}, {QVIM_PRODUCT_AZ, 2, L"电气"},
        {QVIM_PRODUCT_AZ, 3, L"暖通"},    {QVIM_PRODUCT_AZ, 4, L"消防"},   {QVIM_PRODUCT_AZ, 5, L"智能化"},
        {QVIM_PRODUCT_REVIT, 0, L"建筑"},
    };
    return domains;
}

std::vector<int> GetProductDomains(int product)
{
    std::vector<int> numbers;
    for (const QVIMDomainInfo& d : GetDomainCatalogue())
        if (d.product == product) numbers.push_back(d.domain);
    return numbers;
}

}  // namespace QVIM::Product

namespace QVIM::Interface {

bool GetQVIMCompAssociatedName(int type, std::wstring& name)
{
    const auto& types = Product::GetComponentTypeCatalogue();
    const auto it = std::lower_bound(types.begin(), types.end(), type,
                                     [](const Product::QVIMComponentTypeInfo& t, int v) { return t.type < v; });
    if (it == types.end() || it->type != type) return false;
    name = it->associatedName;
    return true;
}

}  // namespace QVIM::Interface
