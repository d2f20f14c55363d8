/*
 * Checks the report templates against the names their callers look up, and the loader's answer to
 * faulty templates. A table holds those names, and one test loads every template in it and looks
 * each name up. A second test writes small faulty templates to a temporary folder and follows the
 * error through LastError, the message handler and a Start on the unloaded report. The last test
 * changes a loaded report and expects Reset to undo it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ReportTestSupport.h"
#include "TestKit/TempFolder.h"

namespace {

using namespace reporttest;

// What each caller relies on finding in its template, by name.
struct TemplateNames {
    const char* file;
    // The exact number. Headers count from 1, so with 2 headers both 0 and 3 must find nothing.
    int headers;
    std::vector<std::string> textItems;
    std::vector<std::string> parameters;
    // The complete list: its size is compared with the template's field count, so a field added to
    // a template must be added here too. The other name lists may be partial.
    std::vector<std::string> fields;
    std::vector<std::string> columns;
    std::vector<std::string> controls;
    // Whether the grid has a group named Group1; if it has, the group's header and footer are
    // required as well.
    bool group1;
};

// Shared by two rows of the table whose field lists differ only in Project.
const std::vector<std::string> kSummaryColumns{"Weight",   "SubSumWeight", "SubSumHooping",
                                               "TotalSum", "Component",    "Floor"};
const std::vector<std::string> kDispatchFields{
    "index",           "code",     "name", "feature", "unit", "usedQuan", "remainQuan", "currentAdjustQty",
    "remainAdjustQty", "totalQuan"};

// An empty list means that nothing of that kind is looked up, except for the fields, where it
// demands a recordset with none.
const TemplateNames kTemplates[] = {
    {"统计分析", 2, {"Title", "Desc"}, {}, {}, {}, {}, true},
    {"钢筋汇总表",
     1,
     {},
     {},
     {"Project", "Type", "Floor", "Component", "Weight", "Hooping", "HSort", "VSort"},
     kSummaryColumns,
     {"FieldBox1"},
     false},
    {"钢筋汇总表规格",
     1,
     {},
     {},
     {"Type", "Floor", "Component", "Weight", "Hooping", "HSort", "VSort"},
     kSummaryColumns,
     {"FieldBox1"},
     false},
    {"钢筋接头汇总表",
     1,
     {},
     {},
     {"Project", "Type", "Floor", "JointType", "JointCnt", "HSort", "VSort"},
     {"JointType", "Floor", "JointCnt", "TotalSum", "SubSum"},
     {"FieldBox1"},
     false},
    {"钢筋对比表",
     1,
     {},
     {},
     {"Project", "Type", "Floor", "Component", "Weight", "HSort", "VSort"},
     {"Weight", "Floor", "Component"},
     {"FieldBox2"},
     false},
    {"钢筋接头对比表",
     1,
     {},
     {},
     {"Project", "Type", "Floor", "JointType", "JointCnt", "HSort", "VSort"},
     {"JointCnt", "JointType", "Floor"},
     {"FieldBox2"},
     false},
    {"审核分析", 4, {"Title", "Department", "Area", "Desc"}, {}, {}, {}, {}, false},
    {"派工报表", 2, {}, {"Title", "Memo"}, kDispatchFields, {"usedQuan", "Column1", "Column2"}, {}, false},
    {"派工单结点报表", 2, {}, {"Title", "Memo"}, kDispatchFields, {"usedQuan", "Column1", "Column2"}, {}, false},
};

TEST(ReportTemplates, EachTemplateOffersTheNamesItsCallersUse)
{
    for (const auto& t : kTemplates) {
        SCOPED_TRACE(t.file);
        report::Report r = report::Report::Create();
        // An ASSERT, since the look-ups below need a loaded template; a failure here ends the
        // test, so the later templates are not tried.
        ASSERT_TRUE(r.LoadFromFile(TemplatePath(t.file))) << U(r.LastError());
        EXPECT_EQ(r.HeaderCount(), t.headers);
        for (const auto& name : t.textItems) EXPECT_TRUE(r.TextItemByName(W(name))) << name;
        for (const auto& name : t.parameters) EXPECT_TRUE(r.ParameterByName(W(name))) << name;
        for (const auto& name : t.fields) EXPECT_TRUE(r.FieldByName(W(name))) << name;
        EXPECT_EQ(r.DetailGrid().Recordset().Fields().Count(), static_cast<int>(t.fields.size()));
        for (const auto& name : t.columns) EXPECT_TRUE(r.ColumnByName(W(name))) << name;
        for (const auto& name : t.controls) EXPECT_TRUE(r.ControlByName(W(name))) << name;
        // Comparing both ways also catches a Group1 in a template whose row says it has none.
        EXPECT_EQ(static_cast<bool>(r.DetailGrid().Groups().Item(L"Group1")), t.group1);
        if (t.group1) {
            EXPECT_TRUE(r.DetailGrid().Groups().Item(L"Group1").Header());
            EXPECT_TRUE(r.DetailGrid().Groups().Item(L"Group1").Footer());
        }
        EXPECT_TRUE(r.DetailGrid().TitleRow());
        EXPECT_TRUE(r.DetailGrid().ContentRow());
        // Names no template has give empty look-ups.
        EXPECT_FALSE(r.ColumnByName(L"NoSuchColumn"));
        EXPECT_FALSE(r.FieldByName(L"NoSuchField"));
        EXPECT_FALSE(r.TextItemByName(L"NoSuchItem"));
        EXPECT_FALSE(r.Header(0));
        EXPECT_FALSE(r.Header(t.headers + 1));
    }
}

TEST(ReportTemplates, BadTemplatesAreRefusedWithThePlaceOfTheFault)
{
    TestKit::TempFolder dir("report-templates");
    struct Case {
        const char* what;
        const char* xml;  // nullptr: no file
        const char* expected;
    };
    const Case cases[] = {
        {"missing", nullptr, "does not exist"},
        {"not well-formed", "<report>\n<detailGrid>\n</report>", "line 3"},
        {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><report><detailGrid/></report>", "document type"},
        {"unknown element", "<report><detailGrid><colum name=\"a\"/></detailGrid></report>",
         "<report>/<detailGrid>/<colum>: unknown element"},
        {"unknown attribute", "<report><detailGrid><column name=\"a\" widht=\"2\"/></detailGrid></report>",
         "unknown attribute \"widht\""},
        {"unknown field", "<report><detailGrid><column name=\"a\" dataField=\"nope\"/></detailGrid></report>",
         "names the field \"nope\""},
        {"unknown enclosed column",
         "<report><detailGrid><column name=\"a\"/><titleGroup name=\"g\" columns=\"a b\"/></detailGrid></report>",
         "names the column \"b\""},
        {"bad length", "<report><detailGrid><column name=\"a\" width=\"wide\"/></detailGrid></report>",
         "is not a length"},
        {"no grid", "<report/>", "no <detailGrid>"},
        {"second column of the same name",
         "<report><detailGrid><column name=\"a\"/><column name=\"a\"/></detailGrid></report>", "<column> 2"},
    };
    std::vector<std::string> messages;
    report::SetMessageHandler([&](const CString& m) { messages.push_back(U(m)); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.Path() + "bad.grf";
        // Each case starts without the file of the one before, so a case with no xml finds none
        // wherever it stands in the list.
        std::remove(path.c_str());
        // The temporary stream is closed at the end of the statement, so the loader sees the whole
        // text.
        if (c.xml) std::ofstream(path) << c.xml;
        report::Report r = report::Report::Create();
        messages.clear();
        EXPECT_FALSE(r.LoadFromFile(W(path)));
        EXPECT_NE(U(r.LastError()).find(c.expected), std::string::npos) << U(r.LastError());
        EXPECT_EQ(U(r.LastError()).rfind(path, 0), 0u) << "the message starts with the file";
        // Exactly one message for each failed load; an ASSERT, because the next check reads the
        // first element.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], U(r.LastError()));
        // No report: nothing to find and nothing to generate, and no second message for it.
        EXPECT_FALSE(r.DetailGrid());
        // Kept to show that the refused Start leaves the load error in place instead of putting
        // one of its own there.
        CString loadError = r.LastError();
        EXPECT_FALSE(r.Start());
        EXPECT_EQ(r.Result(), nullptr);
        EXPECT_EQ(r.LastError(), loadError);
        EXPECT_EQ(messages.size(), 1u);
    }
    // The handler refers to the local messages, so it must not outlive them.
    report::SetMessageHandler(nullptr);
}

TEST(ReportTemplates, ResetGoesBackToTheTemplateAsLoaded)
{
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(TemplatePath("派工报表")));
    r.DetailGrid().Columns().RemoveAll();
    r.ParameterByName(L"Title").SetText(L"改过");
    // Proves that the removal took effect; if RemoveAll did nothing, the count after Reset would
    // pass without testing anything.
    ASSERT_EQ(r.DetailGrid().Columns().Count(), 0);
    r.Reset();
    // Ten is the template's own number of columns, and its Title parameter is empty until a caller
    // sets it.
    EXPECT_EQ(r.DetailGrid().Columns().Count(), 10);
    EXPECT_EQ(r.ParameterByName(L"Title").GetText(), L"");
}

}  // namespace
