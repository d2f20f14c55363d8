/*
 * Drives user edits and compaction through db_ on a result file, then reads the tables back with
 * SQL to see what was stored. The fixture saves one generated result set before each test, so
 * mapping keys such as 1 and 2 name rows of that set. One test edits results, one adds results
 * beside existing ones, and the last thins the file, compacts it and then provokes failures,
 * comparing the rows with those read before the first attempt.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "ResultFileTest.h"

#include <algorithm>
#include <filesystem>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"

using QVResultTestKit::QueryRows;

namespace {

class UserEditCompactTest : public ResultFileTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before db_ is used.
        ResultFileTest::SetUp();
        if (HasFatalFailure()) return;
        set_ = QVResultTestKit::GenerateResultSet(QVResultTestKit::GeneratorOptions{});
        ASSERT_TRUE(db_.SaveResultData(set_));
    }

    CalResultSet set_;
};

// Fills only the named slots. A stored edit is ten slots joined by "~~", so the highest index a
// test may pass is 9.
UserEditEntry Entry(uint32_t mapping, std::initializer_list<std::pair<int, const wchar_t*>> texts)
{
    UserEditEntry e;
    e.MappingID = mapping;
    for (const auto& [i, t] : texts) e.UserEditResult[i] = t;
    return e;
}

}  // namespace

TEST_F(UserEditCompactTest, UpdatesAreAllOrNothing)
{
    EXPECT_TRUE(db_.UpdateUserEditResults({}));
    ASSERT_TRUE(
        db_.UpdateUserEditResults({Entry(1, {{2, L"it's 5"}}), Entry(2, {{9, L"1+2"}}), Entry(9999, {{2, L"x"}})}));
    // Slot 2 comes after two separators and before seven: four tildes, the text, fourteen tildes.
    // The apostrophe must arrive as a single one.
    EXPECT_EQ(
        Rows("SELECT s.UserEditResult FROM ResultTable_QD s, ResultMappingTable_QD m WHERE m.ResultID=s.ID AND m.ID=1"),
        (std::vector<std::string>{"~~~~it's 5~~~~~~~~~~~~~~"}));
    EXPECT_EQ(
        db_.BuildUpdateUserEdit(Entry(7, {{0, L"a"}})),
        L"UPDATE ResultMappingTable_QD,ResultTable_QD SET ResultTable_QD.[UserEditResult]='a~~~~~~~~~~~~~~~~~~' WHERE "
        L"ResultMappingTable_QD.[ResultID]=ResultTable_QD.[ID] AND ResultMappingTable_QD.[ID]=7;");
    // A failing third statement takes the first two back.
    ASSERT_TRUE(QVResultTestKit::RunSql(
        file_,
        "CREATE TRIGGER refuse BEFORE UPDATE ON ResultTable_QD WHEN NEW.UserEditResult LIKE 'bad%' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // Keeps the expected error output out of the test log. The capture must be ended by
    // GetCapturedStderr before another one starts.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.UpdateUserEditResults({Entry(3, {{0, L"x"}}), Entry(4, {{0, L"y"}}), Entry(5, {{0, L"bad"}})}));
    testing::internal::GetCapturedStderr();
    // Entries 3 and 4 pass the trigger, so their texts would be counted here if the batch were not
    // one transaction.
    EXPECT_EQ(
        Rows("SELECT COUNT(*) FROM ResultTable_QD WHERE UserEditResult LIKE 'x~~%' OR UserEditResult LIKE 'y~~%'"),
        (std::vector<std::string>{"0"}));
}

TEST_F(UserEditCompactTest, AddedResultBesideAnother)
{
    EXPECT_EQ(db_.AddUserEditedResult(Entry(99999, {})), -1);
    const int mappings = static_cast<int>(set_.Entries.size());
    // Entry 1 is a bill result, entry 2 a norm result of the same record.
    const int bill = db_.AddUserEditedResult(Entry(1, {}));
    // The refused call above used up no key: the first added mapping directly follows the
    // generated ones.
    EXPECT_EQ(bill, mappings + 1);
    const int norm = db_.AddUserEditedResult(Entry(2, {{2, L"7"}}));
    EXPECT_EQ(norm, mappings + 2);
    // Rows joins the columns with '|'. A NULL ResultItems is spelled out as "null" so that it
    // cannot be confused with an empty text.
    auto row = [&](int mapping) {
        return Rows(
            "SELECT s.UserEditResult, s.CalResultType, ifnull(s.ResultItems, 'null'), s.QdListIndex, s.Category, "
            "m.ComponentID FROM "
            "ResultTable_QD s, ResultMappingTable_QD m WHERE m.ResultID=s.ID AND m.ID=" +
            std::to_string(mapping));
    };
    const auto original = row(2)[0];
    EXPECT_EQ(row(bill), (std::vector<std::string>{"~~~~~~~~~~~~~~~~~~|1|null|-1|1$$综合|1"}));
    const auto added = row(norm)[0];
    // The inner find gives the first bar and the outer one the second, which leaves the edit texts
    // and the result kind.
    EXPECT_EQ(added.substr(0, added.find('|', added.find('|') + 1)), "~~~~7~~~~~~~~~~~~~~|1");
    EXPECT_EQ(added.substr(added.find("|0|") + 3),
              original.substr(original.find("|0|") + 3));  // list index, category, component
}

TEST_F(UserEditCompactTest, Compaction)
{
    // Several saves followed by deleting every second row leave unused space in the file; without
    // it the size check after compaction could not hold.
    for (int round = 0; round < 3; ++round) {
        CalResultSet more = QVResultTestKit::GenerateResultSet(QVResultTestKit::GeneratorOptions{});
        ASSERT_TRUE(db_.SaveResultData(more));
    }
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DELETE FROM ResultTable_QD WHERE ID % 2 = 0"));
    const auto kept = Rows("SELECT * FROM ResultTable_QD ORDER BY ID");
    const auto size = std::filesystem::file_size(file_);
    // A leftover under the temporary name, here a small database with a foreign table, must
    // neither stop the compaction nor end up in the result.
    QVResultTestKit::RunSql(dir_.Path() + "TmpTmpCompaceResult.mdb", "CREATE TABLE left_over (x)");
    ASSERT_TRUE(db_.CompactDatabase());
    EXPECT_LT(std::filesystem::file_size(file_), size);
    EXPECT_EQ(Rows("SELECT * FROM ResultTable_QD ORDER BY ID"), kept);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "TmpTmpCompaceResult.mdb"));

    if (::geteuid() != 0) {  // the superuser writes into a read-only folder all the same
        ::chmod(dir_.Path().c_str(), 0555);
        // Without write permission on the folder no copy can be created in it. The permission is
        // given back at once, as the later steps create entries there.
        EXPECT_FALSE(db_.CompactDatabase());
        ::chmod(dir_.Path().c_str(), 0755);
        EXPECT_EQ(Rows("SELECT * FROM ResultTable_QD ORDER BY ID"), kept);
    }
    // A copy that cannot be written (its name taken by a folder) leaves the file as it was.
    std::filesystem::create_directory(dir_.Path() + "TmpTmpCompaceResult.mdb");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.CompactDatabase());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Rows("SELECT * FROM ResultTable_QD ORDER BY ID"), kept);
    CQVDMDatabaseOper bare;
    EXPECT_FALSE(bare.CompactDatabase());  // no folder in the path

    // A file named without its folder (in the current one): false, and nothing is made beside it.
    std::filesystem::remove(dir_.Path() + "TmpTmpCompaceResult.mdb");
    // Sorted, because directory_iterator promises no order and the two listings are compared as a
    // whole.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = entries();
    // The current folder belongs to the whole process, so it is put back before the test ends;
    // later tests would otherwise run in this temporary folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    {
        // The inner block destroys this object while the relative name still resolves to the same
        // folder.
        CQVDMDatabaseOper here;
        EXPECT_TRUE(here.Open(L"CalResult.mdb", true));
        EXPECT_FALSE(here.CompactDatabase());
    }
    std::filesystem::current_path(cwd);
    EXPECT_EQ(entries(), before);
}
