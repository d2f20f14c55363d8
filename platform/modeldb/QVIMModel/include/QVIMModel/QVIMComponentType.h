#pragma once

#include <vector>

#include "os/Export.h"

namespace QVIM {

// The estimating application that wrote a model (the spelling is the one every caller uses).
enum EQVIMPruductType {
    QVIM_PRODUCT_GJ = 0,     // rebar
    QVIM_PRODUCT_TJ = 1,     // civil works
    QVIM_PRODUCT_AZ = 2,     // installation
    QVIM_PRODUCT_REVIT = 3,  // exported from Revit
};

namespace Product {

// Component types whose meaning callers rely on; the others are listed in the catalogue only.
enum EQVIMComponentType {
    QVIM_COMP_CONSTRUCTION_SECTION = 1210,
    QVIM_COMP_INSTALL_LEAD = 3105,
    QVIM_COMP_TEMPLATE_INSTANCE = 3106,
    QVIM_COMP_REBAR_GEOMETRIC_FIRST = 3200,  // "几何构件", 3200 to 3213
    QVIM_COMP_REBAR_GEOMETRIC_LAST = 3213,
};

// One component type: the model's own (associated) name, the discipline it belongs to, and the
// attribute catalogue's name for it, which the import maps carry.
struct QVIMComponentTypeInfo {
    int type;
    const wchar_t* associatedName;
    int product;  // EQVIMPruductType; -1 for every discipline
    const wchar_t* catalogueName;
    int bigType;  // the group the import maps list under "EQVIMBigComponentType"
};

// One domain number of a discipline and its catalogue name.
struct QVIMDomainInfo {
    int product;
    int domain;
    const wchar_t* name;
};

// The catalogues in type (domain) order; static data, safe from any thread.
KVX_API const std::vector<QVIMComponentTypeInfo>& GetComponentTypeCatalogue();
KVX_API const std::vector<QVIMDomainInfo>& GetDomainCatalogue();
// The domain numbers a discipline's models use, ascending.
KVX_API std::vector<int> GetProductDomains(int product);

}  // namespace Product
}  // namespace QVIM
