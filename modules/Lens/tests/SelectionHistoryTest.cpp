/*
 * Exercises the record of the last confirmed choice against real files in a temporary folder. Each
 * test lays out a template or a history file, constructs the record, calls Load, changes values,
 * calls Save and then looks at the raw text or loads it with a second record. Construction already
 * touches the disk, so the files have to be in place before Make is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "KvxTestPaths.h"
#include "SelectionHistory.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace lens;

namespace {

// A data folder and a template folder of its own for each test, both created empty, so no test
// sees another's history.
struct Folders {
    TestKit::TempFolder folder{"lens-history"};
    std::string data, templates;
    Folders()
    {
        data = folder.Path() + "data/";
        templates = folder.Path() + "template/";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(templates);
    }
    CSelectionHistory Make() const
    {
        return CSelectionHistory(os::text::FromUtf8(data), os::text::FromUtf8(templates));
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the next step reads it.
    void Template(const std::string& xml) const { std::ofstream(templates + "LensOperationTmpl.xml") << xml; }
    void History(const std::string& xml) const { std::ofstream(data + "LensOperation.xml") << xml; }
    std::string HistoryText() const { return TestKit::FileBytes(data + "LensOperation.xml"); }
};

size_t At(const std::string& text, const char* what) { return text.find(what); }

}  // namespace

TEST(SelectionHistory, FirstUseCopiesTheTemplateAndOkWritesTheFiveElementsInOrder)
{
    Folders f;
    f.Template("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HistoryOperate/>\n");
    CSelectionHistory history = f.Make();
    // Load has not run yet: the constructor alone made the history file from the template.
    ASSERT_FALSE(f.HistoryText().empty());
    history.Load();
    EXPECT_TRUE(history.GetSelectItems().empty());
    history.SetLibName(L"国标清单2013");
    history.SetLibListInfo(L"国标清单2013$土建定额2018$");
    history.SetSelectItems({{L"010101001", L"平整场地"}, {L"010502001", L"矩形柱"}});
    history.Save();
    const std::string text = f.HistoryText();
    const size_t order[] = {At(text, "<ProjType"), At(text, "<ModeType"), At(text, "<LibName"),
                            At(text, "<LibListInfo"), At(text, "<SelectItems")};
    // An absent element gives npos, the largest size_t, which would distort the order check below,
    // so presence is asserted first.
    for (size_t i = 0; i < 5; ++i) ASSERT_NE(order[i], std::string::npos) << i;
    for (size_t i = 1; i < 5; ++i) EXPECT_LT(order[i - 1], order[i]);
    EXPECT_LT(At(text, "key=\"010101001\""), At(text, "content=\"平整场地\""));
    // Read back by a new record.
    CSelectionHistory again = f.Make();
    again.Load();
    // The template was still there when this record was constructed, yet the saved values are
    // read: an existing history file is not replaced by the template.
    EXPECT_EQ(again.GetLibName(), L"国标清单2013");
    EXPECT_EQ(again.GetLibListInfo(), L"国标清单2013$土建定额2018$");
    ASSERT_EQ(again.GetSelectItems().size(), 2u);
    EXPECT_EQ(again.GetSelectItems()[1].second, L"矩形柱");
}

TEST(SelectionHistory, ItemsWithoutKeyOrContentAndCommentsAreSkipped)
{
    Folders f;
    f.History(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HistoryOperate><ProjType value=\"土建\"/><ModeType value=\"4\"/>"
        "<LibName value=\"库\"/><SelectItems><!-- 注释 --><Item key=\"a\" content=\"甲\"/><Item key=\"b\" "
        "content=\"\"/>"
        "<Item key=\"c\" content=\"丙\"/></SelectItems><Other keep=\"1\"/></HistoryOperate>\n");
    CSelectionHistory history = f.Make();
    history.Load();
    // Three items are in the file, but "b" has an empty content and is dropped; the comment node
    // before "a" does not count as an item.
    ASSERT_EQ(history.GetSelectItems().size(), 2u);
    EXPECT_EQ(history.GetSelectItems()[0].first, L"a");
    EXPECT_EQ(history.GetSelectItems()[1].first, L"c");
    EXPECT_EQ(history.GetLibListInfo(), L"");  // missing: empty
    // Project and mode types go forward unchanged; other children stay.
    history.Save();
    const std::string text = f.HistoryText();
    EXPECT_NE(text.find("<ProjType value=\"土建\""), std::string::npos);
    EXPECT_NE(text.find("<ModeType value=\"4\""), std::string::npos);
    EXPECT_NE(text.find("<Other keep=\"1\""), std::string::npos);
    // Other was the last child in the file as read and now stands before ProjType: Save places its
    // own elements after the children it keeps.
    EXPECT_LT(text.find("<Other"), text.find("<ProjType"));
}

TEST(SelectionHistory, WithoutFilesNothingIsReadOrWritten)
{
    Folders f;
    CSelectionHistory history = f.Make();
    history.Load();
    history.SetLibName(L"库");
    history.Save();
    // With neither template nor history there is no document to fill in, so Save creates none.
    EXPECT_FALSE(std::filesystem::exists(f.data + "LensOperation.xml"));
    // A file whose root is another: nothing read, nothing written.
    f.History("<Other/>");
    CSelectionHistory other = f.Make();
    other.Load();
    other.SetLibName(L"库");
    other.Save();
    // The text is compared whole, so even a reformatted copy of the foreign file would fail.
    EXPECT_EQ(f.HistoryText(), "<Other/>");
}

TEST(SelectionHistory, TheShippedTemplateIsTheRootElementOnly)
{
    const std::string text =
        TestKit::FileBytes(std::string(KvxTestBinDir()) + "/common/template/LensOperationTmpl.xml");
    // An element without children is enough, since Save adds the five elements itself.
    EXPECT_NE(text.find("<HistoryOperate/>"), std::string::npos);
}
