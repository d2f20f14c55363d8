#include <set>

#include <gtest/gtest.h>

#include "QVIMModel/QVIMComponentType.h"
#include "QVIMModel/QVIMInterface.h"

using namespace QVIM;

TEST(ComponentCatalogue, FixedTypesAndUnknownType)
{
    struct Case {
        int type;
        const wchar_t* name;
    };
    for (const Case& c :
         {Case{1210, L"QVIMConstructionSection"}, Case{3105, L"QVIMInstallLead"}, Case{3106, L"QVIMTemplateInstance"},
          Case{3200, L"QVIMGeoPoint"}, Case{3213, L"QVIMGeoOther"}}) {
        std::wstring name;
        EXPECT_TRUE(Interface::GetQVIMCompAssociatedName(c.type, name)) << c.type;
        EXPECT_EQ(name, c.name);
    }
    std::wstring untouched = L"x";
    EXPECT_FALSE(Interface::GetQVIMCompAssociatedName(3214, untouched));
    EXPECT_EQ(untouched, L"x");
}

TEST(ComponentCatalogue, TypesAndNamesAreUnique)
{
    std::set<int> types;
    std::set<std::wstring> names;
    for (const auto& t : Product::GetComponentTypeCatalogue()) {
        EXPECT_TRUE(types.insert(t.type).second) << t.type;
        EXPECT_TRUE(names.insert(t.associatedName).second);
    }
}

TEST(ComponentCatalogue, DomainsPerProduct)
{
    EXPECT_EQ(Product::GetProductDomains(QVIM_PRODUCT_GJ), (std::vector<int>{0, 7}));
    EXPECT_EQ(Product::GetProductDomains(QVIM_PRODUCT_TJ), (std::vector<int>{0, 6}));
    EXPECT_EQ(Product::GetProductDomains(QVIM_PRODUCT_AZ), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Product::GetProductDomains(QVIM_PRODUCT_REVIT), (std::vector<int>{0}));
}
