/*
 * Checks how the database access object looks up components and the GUIDs tied to them, against
 * rows stored in a real result file. Each test gets its own file with four components on floor 1F,
 * whose RelativeItems are set by hand before the save, so the expected GUIDs can be read off the
 * fixture. The lookups answer through output arguments, and several tests fill these beforehand to
 * tell calls that clear their output from calls that append to it. A few checks read the built SQL
 * text instead of results.
 */
#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include <algorithm>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"

namespace {

class RelatedComponentsTest : public ResultFileTest {
protected:
    // The ties must be in the set before the save at the end, because the lookups read the stored
    // rows and not set_.
    void SetUp() override
    {
        ResultFileTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the save would go on with a file that did not open.
        if (HasFatalFailure()) return;
        QVResultTestKit::GeneratorOptions o;
        o.floors = 1;
        o.componentsPerFloor = 4;
        o.attrsPerComponent = 1;
        o.recordsPerAttr = 1;
        o.resultsPerRecord = 1;
        set_ = QVResultTestKit::GenerateResultSet(o);
        // Component 0 ties to W1 and W2 on 1F; component 1 ties to a GUID with "%" and "_" in it;
        // component 2 has an item of type 15 naming W1.
        set_.Components[0].RelativeItems = {{5, L"W1", L"1F"}, {3, L"X", L"1F"}, {5, L"W2", L"1F"}};
        set_.Components[1].RelativeItems = {{5, L"A%B_C", L"1F"}};
        set_.Components[2].RelativeItems = {{15, L"W1", L"1F"}};
        set_.Components[3].RelativeItems = {};
        ASSERT_TRUE(db_.SaveResultData(set_));
    }

    // Kept after the save because the tests take the components' GUIDs, and the stored ID the save
    // wrote back, from it.
    CalResultSet set_;
};

}  // namespace

TEST_F(RelatedComponentsTest, FindAComponentOrWhatTiesToIt)
{
    // Stale values go in so that a refused call, first for an empty GUID and then for an empty
    // floor, is seen to clear both fields.
    RelatedComponents found{L"stale", {L"stale"}};
    EXPECT_FALSE(db_.FindRelatedComponents(L"", L"1F", L"", L"", found));
    EXPECT_TRUE(found.CompGUID.empty() && found.RelatedGUIDs.empty());
    found = {L"stale", {L"stale"}};
    EXPECT_FALSE(db_.FindRelatedComponents(L"W2", L"", L"", L"", found));
    EXPECT_TRUE(found.CompGUID.empty() && found.RelatedGUIDs.empty());

    // A component met by its own GUID counts as found even with no ties; the code -1 sets no
    // condition.
    ASSERT_TRUE(db_.FindRelatedComponents(set_.Components[3].CompGUID, L"1F", L"", L"-1", found));
    EXPECT_EQ(found.CompGUID, set_.Components[3].CompGUID);
    EXPECT_TRUE(found.RelatedGUIDs.empty());

    // W2 is reached through component 0's items, so that component comes back with its type 5
    // items W1 and W2; X has type 3 and is left out.
    ASSERT_TRUE(db_.FindRelatedComponents(L"W2", L"1F", L"", L"", found));
    EXPECT_EQ(found.CompGUID, set_.Components[0].CompGUID);
    EXPECT_EQ(found.RelatedGUIDs, (std::vector<CString>{L"W1", L"W2"}));

    // "%" and "_" match only themselves.
    EXPECT_TRUE(db_.FindRelatedComponents(L"A%B_C", L"1F", L"", L"", found));
    EXPECT_FALSE(db_.FindRelatedComponents(L"AxB_C", L"1F", L"", L"", found));
    EXPECT_FALSE(db_.FindRelatedComponents(L"A%BxC", L"1F", L"", L"", found));
    // The floor is compared literally too: taken as a wildcard, 1_ would match 1F.
    EXPECT_FALSE(db_.FindRelatedComponents(L"W2", L"1_", L"", L"", found));
    // Codes narrow the booked components; under norm items a bill code is not consulted.
    EXPECT_FALSE(db_.FindRelatedComponents(L"W2", L"1F", L"no such code", L"", found));
    db_.SetItemKind(false);
    EXPECT_EQ(db_.BuildFindRelated(L"W2", L"1F", L"no such code", L"-1").Find(L"Code"), -1);
    db_.SetItemKind(true);
}

TEST_F(RelatedComponentsTest, ComponentsWithTies)
{
    // One element is there beforehand to show that results are appended: components 0, 1 and 2
    // land at positions 1 to 3.
    std::vector<RelatedComponents> out(1);
    ASSERT_TRUE(db_.GetRelatedComponents(L"1F", L"", L"", out));
    ASSERT_EQ(out.size(), 4u);  // the one before, components 0 and 1, and 2 (type 15 matches the pattern)
    EXPECT_EQ(out[1].RelatedGUIDs, (std::vector<CString>{L"W1", L"W2"}));
    // The pattern %5~~% also finds 15~~W1, so component 2 is listed, yet its item has type 15 and
    // yields no GUID.
    EXPECT_TRUE(out[3].RelatedGUIDs.empty());
    std::vector<RelatedComponents> none;
    // An empty floor succeeds with no rows here, while FindRelatedComponents refuses it.
    ASSERT_TRUE(db_.GetRelatedComponents(L"", L"", L"", none));
    EXPECT_TRUE(none.empty());
    const CString tail = L" AND ComponentTable_QD.[RelativeItems] LIKE '%5~~%';";
    const CString any = db_.BuildGetRelated(L"", L"x", L"-1");
    EXPECT_EQ(any.Right(static_cast<int>(tail.size())), tail) << os::text::ToUtf8(any);

    std::map<CString, std::vector<CString>, os::text::Utf16Less> byFloor{{L"1F", {L"kept"}}};
    EXPECT_FALSE(db_.GetRelatedComponentsByFloors({}, byFloor));
    ASSERT_TRUE(db_.GetRelatedComponentsByFloors({L"1F", L"2F"}, byFloor));
    // 2F has no components and so gets no key.
    ASSERT_EQ(byFloor.size(), 1u);
    // A component's GUID is followed by its ties, all behind what the floor already held.
    // Component 3 appears although it has no ties; GetRelatedComponents leaves it out.
    const std::vector<CString> expected = {L"kept",
                                           set_.Components[0].CompGUID,
                                           L"W1",
                                           L"W2",
                                           set_.Components[1].CompGUID,
                                           L"A%B_C",
                                           set_.Components[2].CompGUID,
                                           set_.Components[3].CompGUID};
    EXPECT_EQ(byFloor[L"1F"], expected);

    // A component booked to two results is listed once for each.
    ASSERT_TRUE(QVResultTestKit::RunSql(file_,
                                        "INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, "
                                        "AttrRecordID, ResultID) SELECT EngID, FloorID, ComponentID, AttrID, "
                                        "AttrRecordID, ResultID FROM ResultMappingTable_QD WHERE ComponentID=" +
                                            std::to_string(set_.Components[0].ID)));
    std::vector<RelatedComponents> twice;
    ASSERT_TRUE(db_.GetRelatedComponents(L"1F", L"", L"", twice));
    EXPECT_EQ(std::count_if(twice.begin(), twice.end(),
                            [&](const RelatedComponents& r) { return r.CompGUID == set_.Components[0].CompGUID; }),
              2);

    // The floors order by UTF-16 code unit: a name above U+FFFF (a surrogate pair) before U+E000.
    byFloor = {{L"\uE000", {}}, {L"\U00010000", {}}};
    // The two floors put in beforehand are not asked for and stay. U+10000 starts with the code
    // unit D800, which is below E000, though its code point is the larger one.
    ASSERT_TRUE(db_.GetRelatedComponentsByFloors({L"1F"}, byFloor));
    ASSERT_EQ(byFloor.size(), 3u);
    EXPECT_EQ(byFloor.begin()->first, L"1F");
    EXPECT_EQ(std::next(byFloor.begin())->first, L"\U00010000");
}
