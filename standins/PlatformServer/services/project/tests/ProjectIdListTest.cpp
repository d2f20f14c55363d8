// The id lists of the project service's batch calls.
#include <gtest/gtest.h>

#include "PlatformServer/ProjectService.h"

namespace {

using platform_server::ProjectService;

TEST(ProjectIdList, SplitsOnHashesAndTheOtherSeparatorsAndRefusesWhatIsNoNumber)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"12#34#", true, {12, 34}},
        {"12#34", true, {12, 34}},
        {"#7##8#", true, {7, 8}},
        {"1,2;3 4\t5", true, {1, 2, 3, 4, 5}},
        {"", true, {}},
        {"12#3a#", false, {}},
        {"-1#", false, {}},
        {"1 OR 1=1", false, {}},
        {"1234567890123456789#", false, {}},  // beyond 18 digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The list starts with 99, so an accepted text has to replace what it held: for "" the
        // expected list is empty, and a parser that only appended would leave {99} and fail.
        std::vector<std::int64_t> ids{99};
        EXPECT_EQ(ProjectService::ParseIdList(c.text, ids), c.ok);
        // After a refusal only the returned false is checked, not what the list then holds.
        if (c.ok) {
            EXPECT_EQ(ids, c.ids);
        }
    }
}

}  // namespace
