/*
 * Checks the attribute keys: their order, captions and selection, and the indexes that tie
 * analysis records and processing status to them. The stores are shared instances that read the
 * AuditWorld when Rebuild is called, so a test fills the world first and rebuilds after that. The
 * analysis cache has to be rebuilt before the key store, because the store takes its preselection
 * from it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Scrutiny/AttrKeys.h"
#include "ScrutinyStandIns.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace Scrutiny;
using ScrutinyTest::AuditWorld;

TEST(AttrKeyOrder, TableNumbersFirstThenCharacterCodes)
{
    // The table ranks a key only when both keys have a number in it. Otherwise character codes
    // decide, which puts "ABC" before "SLYS-SLMD" and keeps "SLYS-XX" behind "SLYS-AA".
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    } cases[] = {
        {L"SLYS-ZF", L"SLSG-ZB", true},  // 10 before 103
        {L"SLSG-ZB", L"SLYS-ZF", false}, {L"SLYS-SLMD", L"SLYS-SLMD_Plan", true},
        {L"ABC", L"SLYS-SLMD", true},  // no number: by characters
        {L"SLYS-SLMD", L"ABC", false},   {L"SLYS-XX", L"SLYS-AA", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AttrKeyOrder()(c.a, c.b), c.less) << std::wstring(c.a) << " " << c.b;
}

TEST(AttrKeyStore, WithoutAnalysisKeysEveryConfiguredKeyButTheModelIsSelected)
{
    AuditWorld world;
    world.AddAttr(L"SLMD", L"模型");
    world.AddAttr(L"ZB", L"中标");
    world.AddAttr(L"CB", L"成本", 0);
    // No source was added for 7, so the cache ends up without analysis keys and the store falls
    // back to the configured ones.
    AnalysisKeyCache::Instance().Rebuild(7);
    AttrKeyStore& store = AttrKeyStore::Instance();
    ASSERT_TRUE(store.Rebuild());
    // One attribute yields a key for either side, so ZB alone gives two keys. SLMD is the model
    // and CB was added with 0, so neither appears.
    EXPECT_EQ(store.GetSelection(), (std::vector<CString>{L"SLYS-ZB", L"SLSG-ZB"}));
    // The unconfigured attribute is not selected but keeps its caption.
    EXPECT_EQ(store.GetKey(L"施工-成本"), L"SLSG-CB");
    EXPECT_EQ(store.GetCaption(L"SLYS-SLMD_Fact"), L"预算-模型-实际时间");
    EXPECT_EQ(store.GetCaption(L"SLSG-ZB"), L"施工-中标");
    // An unknown caption gives an empty key rather than an error.
    EXPECT_EQ(store.GetKey(L"没有"), L"");
}

TEST(AttrKeyStore, AnalysisKeysPreselectAndTheStateFileJoinsThem)
{
    AuditWorld world;
    world.AddAttr(L"SLMD", L"模型");
    world.AddAttr(L"ZB", L"中标");
    world.AddSource(7, 70, L"SLYS", L"土建预算");
    world.AddSource(7, 71, L"SLSG", L"土建预算");
    // The source id picks the side and the last number is the kind. Kind 1 on source 70 gives
    // SLYS-SLMD and kind 4 on source 71 gives SLSG-ZB, while kind 3 adds nothing, so SLSG-SLMD
    // stays out.
    world.infos = {{0, 0, L"70", L"SLMD", L"", 1}, {0, 0, L"71", L"ZB", L"", 4}, {0, 0, L"71", L"SLMD", L"", 3}};
    AnalysisKeyCache::Instance().Rebuild(7);
    AttrKeyStore& store = AttrKeyStore::Instance();
    store.Rebuild();
    EXPECT_EQ(store.GetSelection(), (std::vector<CString>{L"SLYS-SLMD", L"SLSG-ZB"}));
    EXPECT_EQ(store.JoinedSelection(), L"SLYS-SLMD;SLSG-ZB");

    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrutiny-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Must be set before SaveState, which writes ScrutinyStatus.ini into this folder.
    world.userData = CString(os::text::FromUtf8(folder.string() + "/"));
    store.SaveState();
    EXPECT_EQ(os::GetPrivateProfileString(L"selectprojattr", L"projattr", L"",
                                          CString(os::text::FromUtf8((folder / "ScrutinyStatus.ini").string()))),
              L"SLYS-SLMD;SLSG-ZB");
    std::filesystem::remove_all(folder);
    store.ClearSelection();
    EXPECT_EQ(store.JoinedSelection(), L"");
}

TEST(AnalysisKeyCache, KindsAndSidesPickTheSource)
{
    AuditWorld world;
    world.AddSource(42, 420, L"SLYS", L"土建预算");
    world.AddSource(42, 421, L"SLSG", L"土建预算");
    world.infos = {{0, 0, L"420", L"ZB", L"", 1}, {0, 0, L"420", L"CB", L"", 3}, {0, 0, L"421", L"JS", L"", 12}};
    AnalysisKeyCache& cache = AnalysisKeyCache::Instance();
    cache.Rebuild(42);
    EXPECT_TRUE(cache.HasKey(L"SLYS-ZB"));
    EXPECT_FALSE(cache.HasKey(L"SLYS-CB"));  // kind 3 adds nothing
    EXPECT_TRUE(cache.HasKey(L"SLSG-JS"));
    // The side in front of the dash decides the source. No analysis record names SLYS-SLMD_Plan,
    // yet 420 is found because it is the SLYS source.
    EXPECT_EQ(cache.FindProxyId(42, L"SLYS-SLMD_Plan"), 420);
    EXPECT_EQ(cache.FindProxyId(42, L"SLSG-ZB"), 421);
    // The cache was rebuilt for 42, so another project finds no source and gets 0.
    EXPECT_EQ(cache.FindProxyId(43, L"SLSG-ZB"), 0);
    // A source the cache cannot describe keeps the empty record and matches nothing.
    world.sources[44] = {440};
    cache.Rebuild(44);
    EXPECT_EQ(cache.FindProxyId(0, L"SLYS-ZB"), 0);
}

TEST(InverseStatusIndex, StatusOneOrTwoMarksTheTabAndTheSummary)
{
    AuditWorld world;
    world.AddSource(5, 50, L"SLYS", L"土建预算");
    world.AddSource(5, 51, L"SLSG", L"钢筋预算");
    InverseStatusRecord civil;
    civil.ProjId = 50;
    civil.Attr = L"ZB";
    civil.Status = 1;
    InverseStatusRecord rebar = civil;
    rebar.ProjId = 51;
    rebar.Attr = L"CB";
    rebar.Status = 2;
    InverseStatusRecord idle = civil;
    idle.Attr = L"JS";
    idle.Status = 3;
    InverseStatusRecord done = rebar;
    done.Attr = L"JS";
    done.Status = 0;
    world.statuses = {civil, rebar, idle, done};
    InverseStatusIndex& index = InverseStatusIndex::Instance();
    index.Rebuild(5);
    EXPECT_TRUE(index.Contains(L"SLYS-ZB", L"tjProj"));
    // A marked key counts on the tab of its source's discipline and on the summary, and on no
    // other tab.
    EXPECT_TRUE(index.Contains(L"SLYS-ZB", L"total"));
    EXPECT_FALSE(index.Contains(L"SLYS-ZB", L"gjProj"));
    EXPECT_TRUE(index.Contains(L"SLSG-CB", L"gjProj"));
    EXPECT_FALSE(index.Contains(L"SLYS-ZB", L"azProj"));
    // Status 3 and status 0 mark nothing, not even on the summary.
    EXPECT_FALSE(index.Contains(L"SLYS-JS", L"total"));
    EXPECT_FALSE(index.Contains(L"SLSG-JS", L"total"));
    EXPECT_FALSE(index.Contains(L"SLSG-JS", L"gjProj"));
    EXPECT_FALSE(index.Contains(L"SLYS-ZB", L"other"));
    world.statuses.clear();
    index.Rebuild(5);
    // A rebuild replaces the earlier entries; without that the key marked before would still be
    // found.
    EXPECT_FALSE(index.Contains(L"SLYS-ZB", L"total"));

    // A source the cache cannot describe: its status keeps the attribute key behind an empty side
    // key, in the summary only.
    world.sources[5].push_back(52);
    world.AddStatus(52, L"ZB");
    index.Rebuild(5);
    // The side is empty because the source has no description, which leaves the dash and the
    // attribute as the key.
    EXPECT_TRUE(index.Contains(L"-ZB", L"total"));
    EXPECT_FALSE(index.Contains(L"-", L"total"));
    EXPECT_FALSE(index.Contains(L"-ZB", L"tjProj"));
}

TEST(AzComponentOrder, TheTableAndUnknownKeys)
{
    AzComponentOrder& order = AzComponentOrder::Instance();
    EXPECT_TRUE(order.Less(L"柱@柱@建筑", L"梁@梁@建筑"));
    EXPECT_EQ(order.OrderOf(L"砼墙@墙体@建筑"), 1);
    EXPECT_EQ(order.OrderOf(L"其他项目@其他项目@弱电"), 183);
    EXPECT_TRUE(order.Less(L"没有@没有@没有", L"砼墙@墙体@建筑"));  // added with 0
    // Checked last on purpose: asking for the unknown key has added it, and it is one of the 184.
    EXPECT_EQ(order.Size(), 184u);
}

TEST(CSortAssist, DigitRunsPadToSix)
{
    // A run of fewer than six digits is filled with zeros on the left, so 12 becomes 000012. A
    // longer run stays as it is, and text without digits is its own key.
    const struct {
        const wchar_t* text;
        const wchar_t* key;
    } cases[] = {{L"B12", L"B000012"}, {L"A2", L"A000002"}, {L"1234567", L"1234567"},
                 {L"", L""},           {L"abc", L"abc"},    {L"管道2", L"管道000002"}};
    for (const auto& c : cases) EXPECT_EQ(CSortAssist::KeyOf(c.text), c.key) << std::wstring(c.text);
    // As plain text "A10" sorts before "A2"; padded, 000002 comes before 000010.
    EXPECT_LT(CSortAssist::KeyOf(L"A2").Compare(CSortAssist::KeyOf(L"A10")), 0);
}
