#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SwarmTestUtil.h"
#include "net/P2SPSource.h"
#include "net/PeerUpdatingSrv.h"

using namespace swarm_test;

namespace {
P2SPSource Peer(const wchar_t* address, int speed, bool whole = true)
{
    P2SPSource s;
    s.ParsePeerAddress(address);
    s.nSpeed = speed;
    s.bWholeFile = whole;
    return s;
}
}  // namespace

TEST(SourceListsTest, OrderAndSelection)
{
    P2SPSourceLists lists;
    P2SPSource out;
    EXPECT_FALSE(lists.SelectSource(1, out));  // empty
    lists.InsertSorted(P2SPSource::Mirror(L"http://m1/f", L""));
    lists.InsertSorted(P2SPSource::Mirror(L"http://m2/f", L""));
    lists.InsertSorted(Peer(L"1.2.3.4:10;192.168.0.2:11", 1048576));
    lists.InsertSorted(Peer(L"5.6.7.8:20", 5000));
    const auto order = lists.Snapshot();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].strPublicAddr, L"1.2.3.4");
    EXPECT_EQ(order[0].nLocalPort, 11);
    EXPECT_EQ(order[1].strUrl, L"http://m2/f");  // newest first among equals
    EXPECT_EQ(order[3].nPublicPort, 20);

    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strPublicAddr, L"1.2.3.4");
    // A peer at its use limit, and a mirror at its limit, are passed over.
    for (int i = 0; i < 4; ++i) lists.AddReference(order[0]);
    lists.AddReference(order[1]);
    lists.AddReference(order[1]);
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strUrl, L"http://m1/f");
    // A source with two failures is used only after the better ones.
    lists.AddFailure(order[2]);
    lists.AddFailure(order[2]);
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.nPublicPort, 20);
    lists.Remove(order[3]);
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strUrl, L"http://m1/f");
    // Given up after five failures; the task fails only when every source is given up.
    for (int i = 0; i < 3; ++i) lists.AddFailure(order[2]);
    EXPECT_FALSE(lists.SelectSource(1, out));
    EXPECT_FALSE(lists.AllGivenUp());
}

TEST(SourceListsTest, PeersServeTheBlocksTheyHold)
{
    P2SPSourceLists lists;
    P2SPSource peer = Peer(L"9.9.9.9:1;10.0.0.1:2", 100, false);
    lists.InsertSorted(peer);
    P2SPSource out;
    EXPECT_FALSE(lists.SelectSource(3, out));  // no finished blocks known
    lists.SetBlocks(peer, {});
    EXPECT_FALSE(lists.SelectSource(3, out));
    lists.SetBlocks(peer, {2, 3});
    EXPECT_TRUE(lists.SelectSource(3, out));
    EXPECT_FALSE(lists.SelectSource(4, out));
    EXPECT_TRUE(lists.AddBlock(4, peer));
    EXPECT_TRUE(lists.SelectSource(4, out));

    P2SPSource sameHouse = Peer(L"9.9.9.9:1;10.0.0.7:2", 100, false);
    EXPECT_TRUE(lists.Contains(true, sameHouse));
    EXPECT_FALSE(lists.Contains(false, sameHouse));
    lists.AddBlack(peer);
    EXPECT_TRUE(lists.IsBlack(peer));
    EXPECT_FALSE(lists.IsBlack(sameHouse));
}

// Readers share peers that are as fast as each other: each takes the least busy one, so two
// readers do not both ask one peer while another as good waits. A slower peer, one that lacks the
// block or one that has failed twice is still passed over while a better one has room: the
// slower first, the failed one last.
TEST(SourceListsTest, ReadersSpreadOverEquallyFastPeers)
{
    P2SPSourceLists lists;
    const P2SPSource slow = Peer(L"5.5.5.5:5", 1000);
    const P2SPSource partial = Peer(L"4.4.4.4:4", 2000, false);
    const P2SPSource failed = Peer(L"3.3.3.3:3", 2000);
    const P2SPSource second = Peer(L"2.2.2.2:2", 2000);
    const P2SPSource first = Peer(L"1.1.1.1:1", 2000);
    for (const P2SPSource& s : {slow, partial, failed, second, first}) lists.InsertSorted(s);
    lists.SetBlocks(partial, {9});
    lists.AddFailure(failed);
    lists.AddFailure(failed);
    // The reference each pick takes, and the peer expected for it.
    const std::vector<const wchar_t*> picks = {L"1.1.1.1", L"2.2.2.2", L"1.1.1.1", L"2.2.2.2", L"1.1.1.1", L"2.2.2.2",
                                               L"1.1.1.1", L"2.2.2.2", L"5.5.5.5", L"5.5.5.5", L"5.5.5.5", L"5.5.5.5",
                                               L"3.3.3.3", L"3.3.3.3", L"3.3.3.3", L"3.3.3.3"};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        P2SPSource out;
        ASSERT_TRUE(lists.SelectSource(1, out)) << i;
        EXPECT_EQ(out.strPublicAddr, picks[i]) << i;
        lists.AddReference(out);
    }
    // The peer holding block 9 is as fast as the busy ones and idle: it takes that block.
    P2SPSource out;
    ASSERT_TRUE(lists.SelectSource(9, out));
    EXPECT_EQ(out.strPublicAddr, L"4.4.4.4");
    // Released references make a peer the least busy again.
    lists.ReleaseReference(second);
    lists.ReleaseReference(second);
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strPublicAddr, L"2.2.2.2");
}

// Two engines behind one public endpoint are two entries, in the sorted list and in the waiting
// list alike: a block report reaches the entry with both of the reporter's endpoints and leaves
// the other as it was. A report from a third local endpoint is taken by the first entry of the
// public endpoint, which then holds that endpoint and only the reported block.
TEST(SourceListsTest, BothListsTakeAPeersReportByOneRule)
{
    const P2SPSource a = Peer(L"9.9.9.9:1;10.0.0.1:2", 100, false);
    const P2SPSource b = Peer(L"9.9.9.9:1;10.0.0.7:2", 100, false);
    const P2SPSource c = Peer(L"9.9.9.9:1;10.0.0.9:3", 100, false);
    const P2SPSource stranger = Peer(L"8.8.8.8:1;10.0.0.1:2", 100, false);
    struct Reading {
        std::function<bool(int, const P2SPSource&)> report;
        std::function<std::vector<P2SPSource>()> entries;  // newest last
    };
    P2SPSourceLists sorted;
    sorted.InsertSorted(b);
    sorted.InsertSorted(a);  // first among equals
    CPeerListUnhandled waiting;
    waiting.Add(a);
    waiting.Add(b);
    const Reading readings[] = {
        {[&](int block, const P2SPSource& s) { return sorted.AddBlock(block, s); }, [&] { return sorted.Snapshot(); }},
        {[&](int block, const P2SPSource& s) { return waiting.AddBlock(block, s); },
         [&] {
             std::vector<P2SPSource> out;
             for (P2SPSource s; waiting.Pop(s);) out.insert(out.begin(), s);
             for (const P2SPSource& s : out) waiting.Add(s);
             return out;
         }},
    };
    for (const Reading& list : readings) {
        EXPECT_TRUE(list.report(4, a));
        EXPECT_TRUE(list.report(5, b));
        EXPECT_TRUE(list.report(6, b));
        EXPECT_FALSE(list.report(7, stranger));
        std::vector<P2SPSource> entries = list.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].strLocalAddr, L"10.0.0.1");
        EXPECT_EQ(entries[0].lstFinishedBlocks, (std::list<int>{4}));
        EXPECT_EQ(entries[1].strLocalAddr, L"10.0.0.7");
        EXPECT_EQ(entries[1].lstFinishedBlocks, (std::list<int>{5, 6}));

        EXPECT_TRUE(list.report(8, c));
        entries = list.entries();
        CString address;
        unsigned short port = 0;
        entries[0].GetEndpoint(P2SPSource::PUBLIC_ENDPOINT, address, port);
        EXPECT_EQ(address + CString::Formatted(L":%d", port), L"9.9.9.9:1");
        EXPECT_EQ(entries[0].GetEndpointText(P2SPSource::LOCAL_ENDPOINT), L"10.0.0.9:3");
        EXPECT_EQ(entries[0].lstFinishedBlocks, (std::list<int>{8}));
        EXPECT_EQ(entries[1].lstFinishedBlocks, (std::list<int>{5, 6}));
    }
}

// A peer that has failed once keeps its place by speed; one that has failed twice waits behind
// every better one, faster or not, and of two such the one with fewer failures comes first. Peers at their use
// limit, and peers that hold nothing, are passed over and logged; an empty list is logged at each
// selection.
TEST(SourceListsTest, FailuresAndLimitsInTheChoiceOfAPeer)
{
    const EngineLogTail log;
    P2SPSourceLists lists;
    P2SPSource out;
    EXPECT_FALSE(lists.SelectSource(1, out));
    EXPECT_FALSE(lists.SelectSource(1, out));
    const P2SPSource failedOnce = Peer(L"1.1.1.1:1", 3000);
    const P2SPSource clean = Peer(L"2.2.2.2:2", 2000);
    const P2SPSource twice = Peer(L"3.3.3.3:3", 4000);
    const P2SPSource thrice = Peer(L"4.4.4.4:4", 5000);
    const P2SPSource empty = Peer(L"5.5.5.5:5", 9000, false);
    for (const P2SPSource& s : {failedOnce, clean, twice, thrice, empty}) lists.InsertSorted(s);
    lists.AddFailure(failedOnce);
    for (int i = 0; i < 2; ++i) lists.AddFailure(twice);
    for (int i = 0; i < 3; ++i) lists.AddFailure(thrice);
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strPublicAddr, L"1.1.1.1");
    for (int i = 0; i < 4; ++i) {
        lists.AddReference(failedOnce);
        lists.AddReference(clean);
    }
    ASSERT_TRUE(lists.SelectSource(1, out));
    EXPECT_EQ(out.strPublicAddr, L"3.3.3.3");
    const std::string added = log.Added();
    EXPECT_EQ(EngineLogTail::Count(added, "[ERROR]: There is no valid peer!"), 2);
    EXPECT_NE(added.find("[INFO]: Peer-'1.1.1.1:1' reference is full(4)!"), std::string::npos);
    EXPECT_NE(added.find("[INFO]: Peer-'5.5.5.5:5' has not finished block!"), std::string::npos);
}

// A block list replaces the blocks of every entry with the peer's endpoints; an empty one changes
// nothing.
TEST(SourceListsTest, BlockListsReplaceOnlyWhenTheyNameBlocks)
{
    P2SPSourceLists lists;
    const P2SPSource peer = Peer(L"9.9.9.9:1;10.0.0.1:2", 100, false);
    lists.InsertSorted(peer);
    lists.InsertSorted(peer);
    lists.InsertSorted(Peer(L"9.9.9.9:1;10.0.0.2:2", 100, false));
    lists.SetBlocks(peer, {2, 3});
    lists.SetBlocks(peer, {});
    for (const P2SPSource& e : lists.Snapshot())
        EXPECT_EQ(e.lstFinishedBlocks, (e.strLocalAddr == L"10.0.0.1" ? std::list<int>{2, 3} : std::list<int>{}))
            << os::text::ToUtf8(e.strLocalAddr);
    lists.SetBlocks(peer, {5});
    for (const P2SPSource& e : lists.Snapshot())
        EXPECT_EQ(e.lstFinishedBlocks, (e.strLocalAddr == L"10.0.0.1" ? std::list<int>{5} : std::list<int>{}))
            << os::text::ToUtf8(e.strLocalAddr);
}
