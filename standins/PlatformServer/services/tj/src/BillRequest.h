#pragma once

// The bill analysis' request in the layout its clients write, read where it lies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_server {

// The texts of a StartTJQDDEAnalysis request as the engine reads them: each filter's values, name and mode, the type
// and the attributes, an absent element absent.
struct BillRequestTexts {
    struct Filter {
        std::vector<std::string> values;
        std::optional<std::string> name, mode;
    };
    std::vector<Filter> filters;
    std::optional<std::string> type;
    std::vector<std::string> attrs;
};

// True when `envelope` is the request in exactly the layout the generated client writes (its declaration, the
// envelope's namespaces of the service's table, no header, the elements in the writer's order and nothing between
// them, texts without a byte the engine reads otherwise than as it stands), its texts then in `texts`; false for any
// other envelope, which the engine reads.
bool ReadBillRequest(std::string_view envelope, BillRequestTexts& texts);

}  // namespace platform_server
