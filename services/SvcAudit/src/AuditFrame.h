#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AuditSoapH.h"
#include "SvcAudit/AuditServices.h"

// What the inputs and outputs of the add-in share: the store of a request's filters and the
// reading of a report item's quantity lists.
namespace svcaudit {

namespace ns = AuditSoap;

// The filter records a request's vDimFilters points at, with the UTF-8 texts they point at. Fill
// replaces the whole content; LinkRequest then points the request at it, so a request never
// points into records an earlier Fill dropped.
class AuditDimFilterStore {
public:
    void Fill(const std::vector<AuditDimFilter>& filters);
    void LinkRequest(std::vector<ns::ns1__dimFilter*>& vDimFilters);

private:
    struct Filter {
        ns::ns1__dimFilter record;
        std::string name;
    };
    std::vector<std::unique_ptr<Filter>> m_filters;
};

// Appends the pairs of a quantity list: entries without an attribute (and nil entries) are
// skipped, a missing value reads empty.
void AppendAttrPairs(const std::vector<ns::ns1__itemAttrVal*>& items, AuditAttrValues& out);

}  // namespace svcaudit
