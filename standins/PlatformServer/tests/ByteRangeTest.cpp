#include <gtest/gtest.h>

#include "PlatformServer/ByteRange.h"

using platform_server::ByteRange;
using Kind = ByteRange::Kind;

TEST(ByteRange, ParsesTheSingleRangeForms)
{
    struct Case {
        const char* header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first, last;
    };
    const Case cases[] = {
        {"bytes=0-99", 1000, Kind::Part, 0, 99},           // first bytes
        {"bytes=900-999", 1000, Kind::Part, 900, 999},     // last bytes
        {"bytes=900-5000", 1000, Kind::Part, 900, 999},    // end past the size is cut
        {"bytes=-100", 1000, Kind::Part, 900, 999},        // suffix
        {"bytes=-5000", 1000, Kind::Part, 0, 999},         // suffix longer than the file
        {"bytes=500-", 1000, Kind::Part, 500, 999},        // open end
        {"bytes=999-999", 1000, Kind::Part, 999, 999},     // one byte
        {"Bytes=10-19", 1000, Kind::Part, 10, 19},         // case
        {"bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},  // starts at the end
        {"bytes=2000-3000", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},  // empty file
        {"bytes=-10", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=20-10", 1000, Kind::Whole, 0, 0},  // invalid: ignored
        {"bytes=abc-", 1000, Kind::Whole, 0, 0},
        {"bytes=-", 1000, Kind::Whole, 0, 0},
        {"bytes=0-1,5-6", 1000, Kind::Whole, 0, 0},  // several ranges: ignored
        {"items=0-10", 1000, Kind::Whole, 0, 0},
        {"", 1000, Kind::Whole, 0, 0},
        {"bytes=99999999999999999999999-", 1000, Kind::Whole, 0, 0},  // overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        ByteRange r = ByteRange::Parse(c.header, c.size);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == Kind::Part) {
            EXPECT_EQ(r.first, c.first);
            EXPECT_EQ(r.last, c.last);
        }
    }
}
