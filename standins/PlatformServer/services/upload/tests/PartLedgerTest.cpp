#include <gtest/gtest.h>

#include "PartLedger.h"

namespace {

using platform_server::PartLedger;

// Limits: quota 100, 60 partial bytes per enterprise, 40 per address. Enterprise 1 holds 30 bytes
// written from A, enterprise 2 holds 20 from B; parts 3 (enterprise 2) and 4 (enterprise 1) are new.
constexpr PartLedger::Limits kLimits{100, 60, 40};

void Fill(PartLedger& ledger)
{
    ledger.Open(1, 1, 0, 0);
    EXPECT_TRUE(ledger.Reserve(1, "A", 0, 30, 0));
    ledger.Open(2, 2, 0, 0);
    EXPECT_TRUE(ledger.Reserve(2, "B", 0, 20, 0));
    ledger.Open(3, 2, 0, 0);
    ledger.Open(4, 1, 0, 0);
}

TEST(PartLedger, BooksABlockOnlyWhenItsEnterpriseAndAddressHaveRoom)
{
    struct Case {
        const char* what;
        std::int64_t part;
        const char* address;
        std::int64_t held, more, stored;
        bool taken;
    };
    const Case cases[] = {
        {"a new part within every limit", 3, "C", 0, 10, 0, true},
        {"another enterprise's partial bytes take none of the room", 3, "C", 0, 40, 0, true},
        {"an enterprise up to its partial bytes", 4, "C", 0, 30, 0, true},
        {"an enterprise past its partial bytes", 4, "C", 0, 31, 0, false},
        {"an address at its share", 4, "A", 0, 10, 0, true},
        {"an address past its share, whatever the enterprise", 3, "A", 0, 11, 0, false},
        {"an address adding to its own part", 1, "A", 30, 10, 0, true},
        {"one byte more", 1, "A", 30, 11, 0, false},
        {"a part moving to another address brings its bytes", 1, "B", 30, 1, 0, false},
        {"a part moving to an address with room", 1, "C", 30, 10, 0, true},
        {"the quota counts the enterprise's stored bytes", 4, "C", 0, 10, 61, false},
        {"the quota: stored and partial bytes up to it", 4, "C", 0, 10, 60, true},
        {"what the file holds counts, not what was booked", 1, "A", 10, 30, 0, true},
        {"a part that has gone", 9, "C", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartLedger ledger(kLimits);
        Fill(ledger);
        EXPECT_EQ(ledger.Reserve(c.part, c.address, c.held, c.more, c.stored), c.taken);
    }
}

TEST(PartLedger, ARefusedBlockBooksNothingAndADroppedPartFreesItsBytes)
{
    PartLedger ledger(kLimits);
    Fill(ledger);
    EXPECT_FALSE(ledger.Reserve(3, "A", 0, 11, 0));
    EXPECT_EQ(ledger.PartialOfAddress("A"), 30);
    EXPECT_EQ(ledger.PartialOfEnterprise(2), 20);
    // A write that fell short settles at what the file holds.
    ASSERT_TRUE(ledger.Reserve(3, "C", 0, 10, 0));
    ledger.Settle(3, 4);
    EXPECT_EQ(ledger.PartialOfAddress("C"), 4);
    EXPECT_EQ(ledger.PartialOfEnterprise(2), 24);
    ledger.Drop(1);
    EXPECT_EQ(ledger.PartialOfAddress("A"), 0);
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 0);
    EXPECT_TRUE(ledger.Reserve(4, "A", 0, 40, 0));
    EXPECT_FALSE(ledger.Touch(1, 5));
}

// Parts a former run left count to their enterprise but to no address until a block comes.
TEST(PartLedger, APartFoundAtStartUpCountsToItsEnterpriseOnly)
{
    PartLedger ledger({-1, 100, 40});
    ledger.Open(7, 1, 50, 0);
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 50);
    ledger.Open(8, 1, 0, 0);
    EXPECT_TRUE(ledger.Reserve(8, "A", 0, 40, 0));
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 90);
    EXPECT_FALSE(ledger.Reserve(7, "A", 50, 1, 0));  // its bytes come with it and pass A's share
}

// Blocks without a sign-in share 30 of an enterprise's 60 partial bytes: two addresses of them
// cannot take the room of its signed-in uploads, and leave other enterprises theirs.
TEST(PartLedger, AnonymousBlocksHoldTheirOwnShareOfAnEnterprise)
{
    PartLedger ledger({-1, 60, 40, 30});
    for (std::int64_t part : {1, 2, 3, 4}) ledger.Open(part, part == 4 ? 2 : 1, 0, 0);
    EXPECT_TRUE(ledger.Reserve(1, "A", 0, 20, 0, true));
    EXPECT_FALSE(ledger.Reserve(2, "B", 0, 11, 0, true));  // another address, the same share
    EXPECT_TRUE(ledger.Reserve(2, "B", 0, 10, 0, true));
    EXPECT_TRUE(ledger.Reserve(3, "B", 0, 30, 0, false));  // signed in: the rest of the room
    EXPECT_TRUE(ledger.Reserve(4, "A", 0, 10, 0, true));   // another enterprise's share
    EXPECT_EQ(ledger.AnonymousOfEnterprise(1), 30);
    // A part whose next block comes signed in leaves the share.
    ledger.Drop(3);
    EXPECT_TRUE(ledger.Reserve(1, "A", 20, 5, 0, false));
    EXPECT_EQ(ledger.AnonymousOfEnterprise(1), 10);
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 35);
}

TEST(PartLedger, IdlePartsAreThoseWithoutABlockSince)
{
    PartLedger ledger({-1, -1, -1});
    ledger.Open(1, 1, 0, 100);
    ledger.Open(2, 1, 0, 100);
    ledger.Open(1, 1, 0, 105);  // known: only touched
    EXPECT_TRUE(ledger.Touch(2, 110));
    EXPECT_EQ(ledger.IdleParts(106), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(ledger.IsIdle(1, 106));
    EXPECT_FALSE(ledger.IsIdle(1, 105));
    EXPECT_FALSE(ledger.IsIdle(2, 106));
    EXPECT_TRUE(ledger.IdleParts(100).empty());
}

// A whole file's block books its room under a negative number while it is taken: its bytes count as any part's,
// but no sweep takes it for an idle upload or a stranger's to make room of (its file is no part file).
TEST(PartLedger, AWholeFilesBlockCountsButIsNeverSweptAsAPart)
{
    PartLedger ledger({-1, 60, -1});
    ledger.Open(-1, 1, 0, 100);
    ledger.Open(5, 1, 0, 100);
    EXPECT_TRUE(ledger.Reserve(-1, "A", 0, 40, 0, true));
    EXPECT_TRUE(ledger.Reserve(5, "A", 0, 10, 0, true));
    EXPECT_FALSE(ledger.Reserve(5, "A", 10, 11, 0, true));  // the whole file's 40 count
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 50);
    EXPECT_EQ(ledger.IdleParts(200), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(ledger.AnonymousParts(1), (std::vector<std::int64_t>{5}));
    ledger.Drop(-1);
    EXPECT_EQ(ledger.PartialOfEnterprise(1), 10);
}

}  // namespace
