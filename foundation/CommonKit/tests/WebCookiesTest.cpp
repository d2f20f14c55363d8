/*
 * Checks how session cookies pass between gSOAP contexts through a store outside them, and how a
 * refused call is reported. Cookies are kept from one context and attached to another, so the
 * first may be freed in between. The store and the warning prompter outlive a single call, so the
 * tests set them back when done.
 */
#include <gtest/gtest.h>

#include <stdsoap2.h>

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"

using namespace TKVX_TOOLBOX;

namespace {

TEST(WebCookiesTest, SessionCookiesAreACopyThatOutlivesTheContextTheyCameFrom)
{
    // Holds only while nothing earlier in the process has stored cookies.
    EXPECT_TRUE(GetWebCookies().empty());
    EXPECT_EQ(GetRouteCookies(), "");

    struct soap* signIn = soap_new();
    soap_set_cookie(signIn, "JSESSIONID", "abc", nullptr, "/");
    KeepWebCookies(signIn);
    // The sign-in context goes away (or starts a new sign-in); the others keep the session.
    soap_free(signIn);

    const auto cookies = GetWebCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].strName, "JSESSIONID");
    EXPECT_EQ(cookies[0].strValue, "abc");

    // Another add-in's context receives the first cookie on top, replacing what an older reply left;
    // the other cookies replies set stay.
    struct soap* other = soap_new();
    soap_set_cookie(other, "JSESSIONID", "old", nullptr, "/");
    soap_set_cookie(other, "ROUTE", "r1", nullptr, "/");
    AttachWebCookie(other);
    // Attaching again must not add a second JSESSIONID; the list below still has two entries.
    AttachWebCookie(other);
    std::vector<std::string> kept;
    for (const struct soap_cookie* p = other->cookies; p; p = p->next)
        kept.push_back(std::string(p->name) + "=" + p->value);
    EXPECT_EQ(kept, (std::vector<std::string>{"JSESSIONID=abc", "ROUTE=r1"}));
    ClearSoapCookies(other);
    EXPECT_EQ(other->cookies, nullptr);
    soap_free(other);

    SetWebCookies({});
    EXPECT_TRUE(GetWebCookies().empty());
    SetRouteCookies("route=1");
    EXPECT_EQ(GetRouteCookies(), "route=1");
}

TEST(SoapCallTest, RefusedCallIsAClientFaultWithItsText)
{
    std::vector<CString> boxes;
    // The prompter refers to the local boxes, so it has to be replaced before this test returns.
    SetWarningPrompter([&](const CString& text) { boxes.push_back(text); });
    struct soap* ctx = soap_new();
    EXPECT_NE(RefuseSoapCall(ctx, "endpoint too long"), SOAP_OK);
    EXPECT_EQ(ReportSoapFault(ctx, L"login", false), Serv_Ret::eClientFault);
    // With false the fault is still classified, but no warning is shown; the same fault with true
    // adds exactly one.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReportSoapFault(ctx, L"login", true), Serv_Ret::eClientFault);
    EXPECT_EQ(boxes.size(), 1u);
    soap_free(ctx);
    SetWarningPrompter({});
}

}  // namespace
