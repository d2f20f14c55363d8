#include <gtest/gtest.h>

#include <string>

#include "PlatformServer/SoapCall.h"

using platform_server::CookieValue;

// The session of every call is read from its Cookie header so: among other cookies, separated by ";" or ",", with
// blanks around names and values, quoted, or not there at all.
TEST(CookieValue, FindsTheNamedCookieWhereverItStands)
{
    const struct {
        const char* header;
        const char* value;
    } cases[] = {
        {"KVXSESSIONID=abc", "abc"},
        {"a=1; KVXSESSIONID=abc; b=2", "abc"},
        {"a=1,KVXSESSIONID=abc", "abc"},
        {" KVXSESSIONID = \"abc\" ", "abc"},
        {"; ;\tKVXSESSIONID=z", "z"},
        {"KVXSESSIONID=", ""},
        {"KVXSESSIONIDX=1; XKVXSESSIONID=2", ""},
        {"x=KVXSESSIONID=1", ""},
        {"a=1;", ""},
        {"", ""},
        {"KVXSESSIONID=first; KVXSESSIONID=second", "first"},
    };
    for (const auto& c : cases) EXPECT_EQ(CookieValue(c.header, "KVXSESSIONID"), c.value) << c.header;
}
