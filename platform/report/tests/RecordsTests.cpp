#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Records.h"
#include "TestKit/TempFolder.h"

// The stores behind a streamed export, past what they hold in memory: what is read back through the
// temporary file is what was put in, and what was given back reads as empty.
namespace {

using report::GeneratedRow;
using report::detail::FieldValue;
using report::detail::RecordStore;
using report::detail::RowQueue;

// TMPDIR pointed at a folder of the test's own while it runs.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : dir_("report-records")
    {
        const char* was = std::getenv("TMPDIR");
        had_ = was != nullptr;
        if (had_) was_ = was;
        setenv("TMPDIR", dir_.Path().c_str(), 1);
    }
    ~OwnTemporaryFolder()
    {
        if (had_) setenv("TMPDIR", was_.c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    TestKit::TempFolder dir_;
    bool had_ = false;
    std::string was_;
};

std::vector<FieldValue> Record(int i)
{
    return {FieldValue{CString(L"记录" + std::to_wstring(i)), false, false, 0},
            FieldValue{CString(), false, true, i * 0.5}, FieldValue{}};
}

std::string TextOf(const RecordStore& store, std::size_t record)
{
    return store.View(record, 0).isNull ? "(none)" : std::string(store.View(record, 0).utf8);
}

// More records than one block of the index places, read in order and given back as a streamed export
// does, the first and last kept; one changed on the way.
TEST(ReportStores, RecordsReadInOrderAndGivenBack)
{
    OwnTemporaryFolder temporary;
    constexpr int kRecords = 70000;
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "read in order" : "held");
        RecordStore store;
        store.ReadInOrder(inOrder);
        for (int i = 0; i < kRecords; ++i) store.Add(Record(i));
        ASSERT_EQ(store.Size(), static_cast<std::size_t>(kRecords));
        // A record of the first block of index places, changed once that block lies in the file.
        store.Load(20000)[0].text = L"改过";
        store.Store(20000);
        for (int i = 0; i < kRecords; ++i) {
            const std::string expected = i == 20000 ? "改过" : "记录" + std::to_string(i);
            ASSERT_EQ(TextOf(store, i), expected) << i;
            ASSERT_EQ(store.View(i, 1).number, i * 0.5) << i;
            ASSERT_TRUE(store.View(i, 2).isNull) << i;
            if (i != 0 && i + 1 != kRecords) store.Release(i);
        }
        EXPECT_EQ(TextOf(store, 0), "记录0");
        EXPECT_EQ(TextOf(store, kRecords - 1), "记录" + std::to_string(kRecords - 1));
        for (int i : {1, 5000, 20000, kRecords - 2}) EXPECT_EQ(TextOf(store, i), "(none)") << i;
        EXPECT_TRUE(store.Load(5000).empty());
    }
}

// Rows and their heights read apart, as a page is cut ahead of its drawing, with a row larger than a
// block among them; blocks given back as the reading passes them.
TEST(ReportStores, QueuedRowsComeBackInOrder)
{
    OwnTemporaryFolder temporary;
    constexpr int kRows = 30000;
    auto row = [](int i) {
        GeneratedRow r;
        r.backColor = static_cast<std::uint32_t>(i);
        r.cells = {"C" + std::to_string(i), i == 12345 ? std::string(600 << 10, 'x') : std::string(i % 50, 'n'), ""};
        return r;
    };
    RowQueue queue;
    for (int i = 0; i < kRows; ++i) queue.Add(row(i), 10.0 + i % 7);
    ASSERT_EQ(queue.Size(), static_cast<std::size_t>(kRows));
    RowQueue::Cursor at;
    GeneratedRow read;
    int heights = 0;
    for (int i = 0; i < kRows; ++i) {
        // The height runs a few rows ahead of the rows.
        for (; heights < kRows && heights < i + 3; ++heights) ASSERT_EQ(queue.NextHeight(at), 10.0 + heights % 7);
        queue.NextRow(at, read);
        const GeneratedRow expected = row(i);
        ASSERT_EQ(read.backColor, expected.backColor) << i;
        ASSERT_EQ(read.cells, expected.cells) << i;
        if (i % 100 == 0) queue.ReleaseBefore(at);
    }
}

}  // namespace
