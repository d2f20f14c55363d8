#include <gtest/gtest.h>

#include "PlatformServer/CasSignOns.h"
#include "ServerTestKit/StoreQuery.h"
#include "StateStore.h"

using namespace platform_server;

namespace {

// Two server processes on one store (here two openings of it) share the login form's sign-ons: a login ticket
// one handed out is taken once on either, a session or granting ticket one made is live on the other and its use
// there keeps it alive; each ends with its lifetime. The store keeps the tickets' digests, not the tickets.
TEST(CasSignOns, TwoProcessesOnOneStoreShareTheSignOns)
{
    test_store::StateStore stored({{CasSignOns::kSchemaVersion, CasSignOns::kSchemaStep}});
    Store& oneStore = stored.store;
    Store twoStore;
    ASSERT_TRUE(stored.Open(twoStore));
    CasSignOns::Time now = CasSignOns::Time() + std::chrono::hours(1);
    const auto clock = [&now] { return now; };
    CasSignOns one(oneStore, std::chrono::seconds(60), clock), two(twoStore, std::chrono::seconds(60), clock);

    const std::string ticket = one.NewLoginTicket();
    ASSERT_EQ(ticket.rfind("LT-", 0), 0u);
    EXPECT_TRUE(two.TakeLoginTicket(ticket));
    EXPECT_FALSE(one.TakeLoginTicket(ticket));
    const std::string late = one.NewLoginTicket();
    now += std::chrono::minutes(6);
    EXPECT_FALSE(two.TakeLoginTicket(late));

    const CasSignOns::Cookies cookies = one.SignOn("admin");
    ASSERT_FALSE(cookies.session.empty());
    EXPECT_EQ(two.SessionUser(cookies.session), "admin");
    EXPECT_TRUE(two.LiveGranting(cookies.granting));
    EXPECT_FALSE(two.LiveGranting(cookies.session));  // a session is no granting ticket
    EXPECT_EQ(ServerTestKit::QueryStore(stored.address,
                                        "SELECT COUNT(*) FROM cas_ticket WHERE ticket_key = '" + cookies.session + "'"),
              "0;");
    for (int i = 0; i < 3; ++i) {
        now += std::chrono::seconds(50);
        EXPECT_EQ(i % 2 ? one.SessionUser(cookies.session) : two.SessionUser(cookies.session), "admin") << i;
    }
    now += std::chrono::seconds(61);
    EXPECT_EQ(one.SessionUser(cookies.session), "");
    EXPECT_FALSE(two.LiveGranting(cookies.granting));
    twoStore.Close();
}

}  // namespace
