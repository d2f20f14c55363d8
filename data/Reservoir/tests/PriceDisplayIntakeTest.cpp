// The price, display and import data against the demo data through the project and common add-ins,
// with a recording relay in front of the server.
#include <string>
#include <vector>

#include "Reservoir/IDisplayBridgeData.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IPriceMng.h"
#include "SignInFixture.h"

namespace {

// Adds the store lookup and the sample price to the relayed sign-in. The tests compare three
// things: what a call returns, what the relay recorded and what the store holds.
class DataObjectsFixture : public RelayedSignInFixture {
protected:
    // The newest version of a series of enterprise 1001.
    static int VersionOf(int series)
    {
        // The highest id of the series counts as its newest version.
        return IdOf("SELECT MAX(id) FROM project WHERE serial_id = " + std::to_string(series));
    }
    static std::vector<ProjPriceItem> PricesFor(int version)
    {
        // The items differ in the version id alone, so a different answer between two calls comes
        // from the version or from the user. The price is a text and goes out as written.
        ProjPriceItem item;
        item.projId = version;
        item.label = L"010101001";
        item.name = L"平整场地";
        item.characteristic = L"一类土";
        item.unit = L"m2";
        item.price = L"12.5";
        return {item};
    }
};

TEST_F(DataObjectsFixture, PricesAreStoredForAdminOnlyAndOnlyForVersionsOfTheEnterprise)
{
    // A fatal assertion inside a helper leaves only the helper; the macro stops the test too, so
    // nothing runs without a sign-in.
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
    TavrelKVX_DATA::IPriceMng* prices = GetPriceUpdateInterface();
    const int version = VersionOf(1);
    EXPECT_TRUE(prices->UpdateProjQDPrice(PricesFor(version)));
    EXPECT_TRUE(prices->UpdateProjDEPrice(PricesFor(version)));
    EXPECT_NE(LastRequestWith("updateProjDEPrice").find("<strPrice>12.5</strPrice>"), std::string::npos);
    // An unknown version: the call runs, the server answers false.
    EXPECT_FALSE(prices->UpdateProjQDPrice(PricesFor(987654)));
    EXPECT_FALSE(prices->UpdateProjDEPrice(PricesFor(987654)));
}

TEST_F(DataObjectsFixture, PricesAreRefusedWithoutThePriceRight)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"estimator", L"estimator123"));
    // The version belongs to a series of the estimator's own first department, so the refusal
    // can't be put down to a foreign department.
    const int version = IdOf(
        "SELECT MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id WHERE s.department_id = "
        "(SELECT MIN(department_id) FROM user_department WHERE user_id = (SELECT id FROM users WHERE name = "
        "'estimator'))");
    EXPECT_FALSE(GetPriceUpdateInterface()->UpdateProjQDPrice(PricesFor(version)));
    // One request reached the relay, so the refusal came after asking the server and not from a
    // check before the call.
    EXPECT_EQ(Count("updateProjQDPrice"), 1);
}

// A file name once known is kept and not asked again; an empty answer is asked again each time.
TEST_F(DataObjectsFixture, ThreeDFileNamesAreKeptOnceKnown)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
    TavrelKVX_3D::IDisplayBridgeData* display = GetDisplayBridgeDataObj();
    const int version = VersionOf(4);  // a cost series: unit projects UP-<version>-1 (with a 3-D file) and -2
    const std::wstring withFile = L"UP-" + std::to_wstring(version) + L"-1";
    const std::wstring withoutFile = L"UP-" + std::to_wstring(version) + L"-2";
    std::wstring name = L"old";
    // GetDisplayName reads only what Get3DFileName has fetched before. Until then it returns false
    // and empties the name, so "old" does not survive.
    EXPECT_FALSE(display->GetDisplayName(withFile, name));
    EXPECT_TRUE(name.empty());
    // The running count goes 1, 1, 2, 3: the second call for the known name adds no request, while
    // both calls for the unit project without a file add one each.
    const struct {
        std::wstring key;
        bool known;
        int asked;  // requests after the call, counted over the run
    } cases[] = {{withFile, true, 1}, {withFile, true, 1}, {withoutFile, false, 2}, {withoutFile, false, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(display->Get3DFileName(c.key), c.known) << os::text::ToUtf8(c.key);
        EXPECT_EQ(Count("getFilename"), c.asked) << os::text::ToUtf8(c.key);
    }
    EXPECT_TRUE(display->GetDisplayName(withFile, name));
    EXPECT_EQ(name, L"model_" + std::to_wstring(version) + L"_1.hsf");
    EXPECT_FALSE(display->GetDisplayName(withoutFile, name));
    EXPECT_TRUE(name.empty());
    // The two GetDisplayName calls above added no request.
    EXPECT_EQ(Count("getFilename"), 3);
}

// The data types of a project as texts: one per group in group order, the later code of a group
// winning, codes without a text passed over.
TEST_F(DataObjectsFixture, DataTypesTranslateIntoOneTextPerGroup)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
    IIntake* intake = GetIntakeInterface();
    std::vector<CString> texts{L"old"};
    ASSERT_TRUE(intake->GetSLProjDataType(1, L"CB", texts));
    EXPECT_EQ(texts, (std::vector<CString>{L"清单", L"定额", L"实物量(清单)", L"实物量(定额)"}));

    // TJDE, TJQDSWL, TJQD arrive in that order but come out as 清单, 定额, 实物量(清单), by group. TJQDSWL
    // and GJHZSWL share a group, so swapping them swaps the text that is left. ZJQD and XXXX have
    // no text and leave no empty entry.
    const struct {
        std::vector<std::string> codes;
        std::vector<CString> texts;
    } cases[] = {
        {{}, {}},
        {{"TJDE", "TJQDSWL", "TJQD"}, {L"清单", L"定额", L"实物量(清单)"}},
        {{"GJHZSWL", "AZHZSWL"}, {L"实物量(汇总)"}},
        {{"TJQDSWL", "GJHZSWL"}, {L"实物量(汇总)"}},
        {{"GJHZSWL", "TJQDSWL"}, {L"实物量(清单)"}},
        {{"TJDESWL", "GJJTSWL", "AZPJSWL"}, {L"实物量(配件)"}},
        {{"AZCGSWL", "AZQD", "GJDE"}, {L"清单", L"定额", L"实物量(超高)"}},
        {{"ZJQD", "XXXX", "TJDE"}, {L"定额"}},
    };
    for (const auto& c : cases) {
        std::string response = "<ns1:getSLProjDataTypeResponse>";
        for (const std::string& code : c.codes) response += "<return>" + code + "</return>";
        // The scripted answer replaces the server's for the next request of this name, so code
        // lists the demo data does not hold can be tried.
        m_relay->PushFor("getSLProjDataType", SoapAnswer("http://common.webservice.platform/",
                                                         response + "</ns1:getSLProjDataTypeResponse>"));
        // The old entry must be gone after a successful call, even when the answer holds no codes.
        texts = {L"old"};
        ASSERT_TRUE(intake->GetSLProjDataType(1, L"CB", texts));
        EXPECT_EQ(texts, c.texts) << c.codes.size();
    }
    // A failed call leaves the caller's list as it was, unlike an empty answer, which clears it.
    m_relay->PushFor("getSLProjDataType", SoapFailure());
    texts = {L"old"};
    EXPECT_FALSE(intake->GetSLProjDataType(1, L"CB", texts));
    EXPECT_EQ(texts, std::vector<CString>{L"old"});
}

// estimator holds status 1 on series 6 CB TJQD in the demo data.
TEST_F(DataObjectsFixture, ImportHoldsOfOthersAndFinishedImportsAreSeen)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
    IIntake* intake = GetIntakeInterface();
    const struct {
        const char* what;
        int series;
        bool held;
    } cases[] = {{"estimator's status 1", 6, true}, {"no status", 7, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that never writes it fails the
        // check.
        bool held = !c.held;
        EXPECT_TRUE(intake->CheckInverseStatus(c.series, L"CB", held)) << c.what;
        EXPECT_EQ(held, c.held) << c.what;
    }
    // The last request was the one for series 7. Its data type is empty, so the check is not
    // limited to one type of import.
    EXPECT_NE(LastRequestWith("getProjInverseStatus").find("<dataType/>"), std::string::npos)
        << LastRequestWith("getProjInverseStatus");

    // The record goes out as the signed-in user's, whoever it names.
    InverseStatusRecord status;
    status.ProjId = 7;
    status.Attr = L"CB";
    status.UserName = L"somebody";
    status.DataType = L"TJDE";
    status.Status = 1;
    bool bResult = false;
    ASSERT_TRUE(intake->SetSLProjInverseStatus(status, bResult));
    EXPECT_TRUE(bResult);
    EXPECT_NE(LastRequestWith("setSLProjInverseStatus").find("<username>admin</username>"), std::string::npos);
    // Series 7 now has a status 1 record, but it is admin's own, so it does not hold admin back.
    bool held = true;
    EXPECT_TRUE(intake->CheckInverseStatus(7, L"CB", held));
    EXPECT_FALSE(held) << "one's own import";

    // A finished import of any type comes before an import under way.
    ASSERT_TRUE(ServerTestKit::ExecStore(
        Db(),
        "INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime) "
        "VALUES (6, 'CB', 'TJQDSWL', 2, 'admin', 0)"));
    // Without a data type two records of series 6 fit: estimator's TJQD with status 1 and the new
    // TJQDSWL with status 2. Only the finished one comes back.
    InverseStatusRecord query;
    query.ProjId = 6;
    query.Attr = L"CB";
    std::vector<InverseStatusRecord> found;
    ASSERT_TRUE(intake->GetProjInverseStatus(query, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Status, 2);
    EXPECT_EQ(found[0].DataType, L"TJQDSWL");
    // Naming the type narrows the query to estimator's record, although a finished one of another
    // type exists.
    query.DataType = L"TJQD";
    found.clear();
    ASSERT_TRUE(intake->GetProjInverseStatus(query, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].UserName, L"estimator");
    EXPECT_EQ(found[0].Status, 1);

    std::vector<InverseStatusRecord> statuses;
    ASSERT_TRUE(intake->GetSLProjInverseStatus({6, 7}, statuses));
    EXPECT_GE(statuses.size(), 2u);

    m_relay->PushFor("getProjInverseStatus", SoapFailure());
    // A failed check also sets the flag to false. The return value has to be read first, since a
    // false flag alone does not mean that the series is free.
    held = true;
    EXPECT_FALSE(intake->CheckInverseStatus(6, L"CB", held));
    EXPECT_FALSE(held);
}

TEST_F(DataObjectsFixture, OnesOwnImportIsNoHoldAndAFinishedOneIsWhoeverSetIt)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"estimator", L"estimator123"));
    IIntake* intake = GetIntakeInterface();
    // The record that held admin back in the test before is estimator's own, so the same series is
    // free for this user.
    bool held = true;
    EXPECT_TRUE(intake->CheckInverseStatus(6, L"CB", held));
    EXPECT_FALSE(held);
    // Only the status changes, the owner stays. With status 2 the same user now gets true, so a
    // finished import counts whoever set it.
    ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "UPDATE inverse_status SET status = 2 WHERE serial_id = 6"));
    EXPECT_TRUE(intake->CheckInverseStatus(6, L"CB", held));
    EXPECT_TRUE(held);
}

}  // namespace
