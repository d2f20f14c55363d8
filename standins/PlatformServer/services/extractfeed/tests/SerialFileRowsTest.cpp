// The "serialfile_data" rows of an import file, as the serial-file merge writes them.
#include <gtest/gtest.h>

#include "PlatformServer/SerialFileRows.h"

namespace {

using platform_server::ParseSerialFileRows;

std::string Joined(const std::vector<platform_server::SerialFileRow>& rows)
{
    std::string out;
    for (const auto& r : rows)
        out += r.proxyId + "|" + r.floor + "|" + r.comIndex + "|" + r.md5 + "|" + r.uuid + "|" + r.name + ";";
    return out;
}

TEST(SerialFileRows, FieldsAreSplitBeforeTheirEscapingIsUndone)
{
    const struct {
        const char* name;
        std::string text;
        std::string rows;
    } cases[] = {
        {"one row", "7\t\t\tm1\tu1\trhdata\tneed_delete_all\r\n", "7|||m1|u1|rhdata;"},
        {"two rows, the last without CR LF", "7\t\t\tm1\tu1\ta\tx\r\n7\tF\t1\tm2\tu2\tb\tx",
         "7|||m1|u1|a;7|F|1|m2|u2|b;"},
        {"escaped TAB, CR, LF and backslash", "7\ta\\tb\t\\r\\n\tm\tu\tn\\\\x\tx\r\n", "7|a\tb|\r\n|m|u|n\\x;"},
        {"a backslash before another letter stays", "7\t\\q\t\tm\tu\tn\tx\r\n", "7|\\q||m|u|n;"},
        {"too few fields, an empty name", "7\t\t\tm\tu\r\n7\t\t\tm\tu\t\tx\r\n", ""},
        {"empty text", "", ""},
        {"UTF-8 names", "7\t首层\t1\tm\tu\t钢筋\tx\r\n", "7|首层|1|m|u|钢筋;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Joined(ParseSerialFileRows(c.text)), c.rows);
    }
}

TEST(SerialFileRows, AFileThatIsNoZipHasNoRows)
{
    const platform_server::ImportArchive file("/nonexistent/import.zip");
    EXPECT_TRUE(platform_server::ReadSerialFileRows(file, "k.serialfile_data").empty());
}

}  // namespace
