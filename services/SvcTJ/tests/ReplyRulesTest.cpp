// How the getters read canned replies: which lists they append to and which they replace, time
// keys, nil items, missing parts, code pages, faults and compressed replies.
#include <cmath>
#include <memory>

#include "AddinTestKit/AddinRegistry.h"
#include "AddinTestKit/FaultLog.h"
#include "CannedFixture.h"
#include "CommonKit/WebCookies.h"

using namespace NORQ_WSNS;

namespace {

class ReplyRulesTest : public CannedFixture {
protected:
    // Empties the vector as well as freeing the records, because the same vector is passed to a
    // getter again afterwards. Some getters append, and the freed pointers would then stay in
    // front of the new records.
    template <class T>
    static void DeleteAll(std::vector<T*>& records)
    {
        for (T* r : records) delete r;
        records.clear();
    }
};

// Reads two replies into one result object. The item list has to be rebuilt by each read, while
// the time keys pile up over the reads.
TEST_F(ReplyRulesTest, TimeKeysKeepTheFirstNumberAndItemsAreReplaced)
{
    // Taken once and used after both runs, so the out object has to stay valid over a second run
    // and then show the newer reply.
    auto* out = Out<IWSOutTJQDDEAnalysis>(kServStartTJQDDEAnalysis);
    // Three items: a full one, a nil one and one with just its key. The two attrQuanList elements
    // belong to one list although an attrPriceList stands between them. The four time entries
    // cover a repeated key, a missing value and a missing key.
    Answer("StartTJQDDEAnalysis",
           "<return><infoList><dimKey>" + Gbk(L"010101001") +
               "</dimKey><dbUnitPrice>12.5</dbUnitPrice>"
               "<dbQuantitiesPlan>10</dbQuantitiesPlan><dbQuantitiesFact>8</dbQuantitiesFact><newAdd>1</newAdd>"
               "<ppid>7</ppid><attrQuanList><projAttr>" +
               Gbk(L"目标") +
               "</projAttr><difference>1.50</difference>"
               "</attrQuanList><attrPriceList><attr>CB</attr><price>3</price></attrPriceList><attrQuanList>"
               "<projAttr>ZB</projAttr><difference>x</difference></attrQuanList></infoList>"
               "<infoList " +
               kNil +
               "/><infoList><dimKey>B</dimKey></infoList>"
               "<timeType><entry><key>2019</key><value>3</value></entry><entry><key>2019</key><value>5</value></entry>"
               "<entry><key>2024-02</key></entry><entry><value>4</value></entry></timeType></return>");
    ASSERT_EQ(Run(kServStartTJQDDEAnalysis), 1);
    StTJQDDEResult result;
    // Blank items put in beforehand make replacing visible: the reply yields two items, so
    // appending would give five.
    result.items.resize(3);
    ASSERT_TRUE(out->GetResult(result));
    // The nil infoList yields no item, so the third element of the reply becomes items[1].
    ASSERT_EQ(result.items.size(), 2u);
    const StTJQDDEInfo& a = result.items[0];
    EXPECT_EQ(a.dimKey, L"010101001");
    EXPECT_EQ(a.unitPrice, 12.5);
    EXPECT_EQ(a.planQty, 10);
    EXPECT_EQ(a.factQty, 8);
    EXPECT_EQ(a.projId, 7);
    EXPECT_TRUE(a.newAdd);
    ASSERT_EQ(a.attrQuantities.size(), 2u);
    EXPECT_EQ(a.attrQuantities[0].projAttr, L"目标");
    // The difference is kept twice, as the text that was sent and as a number: "1.50" keeps its
    // trailing zero in the text and reads as 1.5.
    EXPECT_EQ(a.attrQuantities[0].differenceText, L"1.50");
    EXPECT_EQ(a.attrQuantities[0].difference, 1.5);
    // The attribute record has no ppid of its own in the reply. The 7 comes from the item that
    // holds it.
    EXPECT_EQ(a.attrQuantities[0].projId, 7);
    // The text "x" is no number and reads as 0 without failing the call. A price differs here: one
    // that cannot be read fails the whole reply, as the last test of this fixture shows.
    EXPECT_EQ(a.attrQuantities[1].difference, 0);
    ASSERT_EQ(a.attrPrices.size(), 1u);
    EXPECT_EQ(a.attrPrices[0].attr, L"CB");
    EXPECT_EQ(a.attrPrices[0].price, 3);
    // Members the reply left out read as 0.
    EXPECT_EQ(result.items[1].dimKey, L"B");
    EXPECT_EQ(result.items[1].projId, 0);
    EXPECT_FALSE(result.items[1].newAdd);
    // Four entries give three keys. 2019 keeps 3 and ignores the later 5, 2024-02 has no value and
    // comes out as 1, and the entry without a key is filed under the empty text with its 4.
    const std::map<CString, int> first = {{L"2019", 3}, {L"2024-02", 1}, {L"", 4}};
    EXPECT_EQ(result.timeTypes, first);

    // A second reply into the same result: new keys join, old keys keep their numbers.
    Answer("StartTJQDDEAnalysis",
           "<return><infoList><dimKey>C</dimKey></infoList><timeType><entry><key>2019</key>"
           "<value>9</value></entry><entry><key>2020</key><value>4</value></entry></timeType>"
           "</return>");
    ASSERT_EQ(Run(kServStartTJQDDEAnalysis), 1);
    ASSERT_TRUE(out->GetResult(result));
    // The items of the first reply are gone, so a caller that wants to gather items over several
    // replies has to copy them out between the reads.
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].dimKey, L"C");
    // Three keys from the first reply and the new 2020 make four. The 9 sent for 2019 is dropped,
    // because the key already holds 3.
    EXPECT_EQ(result.timeTypes.size(), 4u);
    EXPECT_EQ(result.timeTypes[L"2019"], 3);
    EXPECT_EQ(result.timeTypes[L"2020"], 4);
}

TEST_F(ReplyRulesTest, ConsumptionItemsComeFromTheSameSourceWithoutDifferenceTexts)
{
    Answer(
        "StartTJConsumptionAnalysis",
        std::string(
            "<return><infoList><strName>C30混凝土</strName><strUnit>m3</strUnit><strCharacterist>泵送</strCharacterist>"
            "<nProjID>1</nProjID><dbQuantitiesPlan>2.5</dbQuantitiesPlan><dbQuantitiesFact>3</dbQuantitiesFact>"
            "<new>true</new><diffList><projAttr>目标</projAttr><difference> 1.50</difference></diffList></infoList>"
            "<infoList ") +
            kNil + "/><infoList/><timeType/></return>");
    // The service key and the operation on the wire carry different names here:
    // kServStartTJGCLAnalysis calls StartTJConsumptionAnalysis. The canned reply has to be set
    // under the operation's name.
    ASSERT_EQ(Run(kServStartTJGCLAnalysis), 1);
    StTJConsumptionResult result;
    ASSERT_TRUE(Out<IWSOutTJGCLAnalysis>(kServStartTJGCLAnalysis)->GetResult(result));
    // Nil and empty are different things: the nil infoList is skipped, while the empty <infoList/>
    // still gives an item with nothing filled in.
    ASSERT_EQ(result.items.size(), 2u);
    const StTJConsumptionItem& c = result.items[0];
    EXPECT_EQ(c.name, L"C30混凝土");
    EXPECT_EQ(c.unit, L"m3");
    EXPECT_EQ(c.characterist, L"泵送");
    EXPECT_EQ(c.projId, 1);
    EXPECT_EQ(c.planQty, 2.5);
    EXPECT_EQ(c.factQty, 3);
    EXPECT_TRUE(c.isNew);
    ASSERT_EQ(c.diffs.size(), 1u);
    EXPECT_EQ(c.diffs[0].projAttr, L"目标");
    // The blank in front of " 1.50" does not hinder reading the number.
    EXPECT_EQ(c.diffs[0].difference, 1.5);
    // The bill analysis keeps the text of a difference. Here it stays empty although the reply had
    // one, so a caller has to use the number.
    EXPECT_EQ(c.diffs[0].differenceText, L"");
    EXPECT_EQ(c.diffs[0].projId, 1);
    // The reply holds no source at all. The getter sets the same one on each item, the empty item
    // included.
    for (const StTJConsumptionItem& item : result.items) EXPECT_EQ(item.source, L"SLMD");
    EXPECT_TRUE(result.timeTypes.empty());
}

// A reply without "return" is an empty result, the getters still true; nil entries are skipped.
TEST_F(ReplyRulesTest, AMissingReturnIsAnEmptyResult)
{
    // Both replies are set before either run, and the runs below take them in the same order.
    for (const char* op : {"StartTJQDDEAnalysis", "StartTJConsumptionAnalysis"}) Answer(op, "");
    ASSERT_EQ(Run(kServStartTJQDDEAnalysis), 1);
    ASSERT_EQ(Run(kServStartTJGCLAnalysis), 1);
    StTJQDDEResult qdde;
    // Two blank items stand in the list beforehand, so an empty list afterwards proves that it was
    // cleared even though nothing was read.
    qdde.items.resize(2);
    EXPECT_TRUE(Out<IWSOutTJQDDEAnalysis>(kServStartTJQDDEAnalysis)->GetResult(qdde));
    EXPECT_TRUE(qdde.items.empty());
    StTJConsumptionResult consumption;
    consumption.items.resize(2);
    EXPECT_TRUE(Out<IWSOutTJGCLAnalysis>(kServStartTJGCLAnalysis)->GetResult(consumption));
    EXPECT_TRUE(consumption.items.empty());

    Answer("getTJProjLibInfo", "");
    ASSERT_EQ(Run(kServGetTJLib), 1);
    // The old record is on the heap and is not deleted by this test after the call, unlike the
    // stack record given to the component getter further down.
    std::vector<StTJLibInfo*> libs{new StTJLibInfo{L"old", L"QD"}};
    // The 1 says that the reply was read and is no count of libraries: it is 1 here with an empty
    // list and again later with one library.
    EXPECT_EQ(Out<IWSOutGetTJProjLibInfo>(kServGetTJLib)->GetResult(libs), 1);
    EXPECT_TRUE(libs.empty());

    // A nil return counts like a missing one and does not become a blank entry. The two entries
    // put in below have to vanish.
    Answer("getTJStructList", std::string("<return ") + kNil + "/>");
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    std::vector<StTJStruct> structs(2);
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    EXPECT_TRUE(structs.empty());
    // No run of this service comes before the getter in this test, and both targets are null. It
    // still answers 1, so it must not write through either pointer.
    EXPECT_EQ(Out<IWSOutGetTJProjStructInfo>(kServGetTJStruct)->GetResult(nullptr, nullptr), 1);
}

// Callers depend on which getters append and which replace. The two item lists grow behind what is
// there, so a reused vector has to be emptied first. Libraries, components and structures drop the
// old content themselves.
TEST_F(ReplyRulesTest, ItemListsAppendAndLibrariesReplace)
{
    Answer("getGCLItemList",
           "<return><name>C30</name><spec>泵送</spec><unit>m3</unit></return><return><name>B</name>"
           "</return><return><unit>t</unit></return>");
    ASSERT_EQ(Run(kServGetGCLItemList), 1);
    // Two records stand in front, so the three of the reply land at positions 2 to 4 and the size
    // becomes 5.
    std::vector<StTJGCLItem*> gcl{new StTJGCLItem, new StTJGCLItem};
    EXPECT_TRUE(Out<IWSOutGetGCLItemList>(kServGetGCLItemList)->GetResult(gcl));
    ASSERT_EQ(gcl.size(), 5u);
    // The index is not in the reply. It is the item's place in the reply, from 0 and as text, and
    // not its place in the vector: the record at gcl[2] is the first of its reply and gets "0".
    EXPECT_EQ(gcl[2]->index, L"0");
    EXPECT_EQ(gcl[2]->spec, L"泵送");
    EXPECT_EQ(gcl[3]->index, L"1");
    EXPECT_EQ(gcl[3]->unit, L"");
    EXPECT_EQ(gcl[4]->index, L"2");
    EXPECT_EQ(gcl[4]->unit, L"t");
    DeleteAll(gcl);
    // A nil item is read as a null entry of the reply's list: skipped, and its place still counts.
    Answer("getGCLItemList", std::string("<return ") + kNil + "/><return><name>N</name></return>");
    ASSERT_EQ(Run(kServGetGCLItemList), 1);
    EXPECT_TRUE(Out<IWSOutGetGCLItemList>(kServGetGCLItemList)->GetResult(gcl));
    ASSERT_EQ(gcl.size(), 1u);
    EXPECT_EQ(gcl[0]->index, L"1");
    EXPECT_EQ(gcl[0]->name, L"N");
    DeleteAll(gcl);

    Answer("getQDDEItemList",
           "<return><dimensionKey>K1</dimensionKey><chapterCode>01</chapterCode><projName>挖土"
           "</projName></return><return " +
               std::string(kNil) + "/>");
    ASSERT_EQ(Run(kServGetQDDEItemList), 1);
    std::vector<StTJQDDEItem*> items{new StTJQDDEItem};
    EXPECT_TRUE(Out<IWSOutGetQDDEItemList>(kServGetQDDEItemList)->GetResult(items));
    // The blank record stays at position 0, K1 follows it, and the nil return adds nothing: 1 + 1
    // = 2.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->dimensionKey, L"K1");
    EXPECT_EQ(items[1]->projName, L"挖土");
    EXPECT_EQ(items[1]->chapterName, L"");
    EXPECT_EQ(items[1]->spare, L"");
    DeleteAll(items);

    Answer("getTJProjLibInfo", "<return>清单库2013</return>");
    ASSERT_EQ(Run(kServGetTJLib), 1);
    std::vector<StTJLibInfo*> libs{new StTJLibInfo{L"a", L"QD"}, new StTJLibInfo{L"b", L"DE"}};
    EXPECT_EQ(Out<IWSOutGetTJProjLibInfo>(kServGetTJLib)->GetResult(libs), 1);
    ASSERT_EQ(libs.size(), 1u);
    EXPECT_EQ(libs[0]->libName, L"清单库2013");
    // A library arrives as bare text without members. That text becomes the name, and the kind
    // stays empty and is not carried over from the old records.
    EXPECT_EQ(libs[0]->libKind, L"");
    DeleteAll(libs);

    Answer("getTJComponentList",
           "<return><SCompKey>1001</SCompKey><SBigComp>墙</SBigComp><SSubComp>砌体墙</SSubComp>"
           "</return>");
    ASSERT_EQ(Run(kServGetTJCompList), 1);
    // It lives on the stack, so a getter that deleted the old pointers would break the test at
    // once. Old component records remain the caller's to free.
    StTJComponent kept;
    std::vector<StTJComponent*> comps{&kept};  // emptied, not deleted
    Out<IWSOutGetTJCompList>(kServGetTJCompList)->GetResult(comps);
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0]->compKey, L"1001");
    EXPECT_EQ(comps[0]->bigComp, L"墙");
    EXPECT_EQ(comps[0]->subComp, L"砌体墙");
    EXPECT_EQ(comps[0]->childComp, L"");
    // The new record is a heap object that passes to the caller, although the getter did not free
    // the old one.
    delete comps[0];

    Answer("getTJStructList", "<return><SCompKey>1001</SCompKey></return>");
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    // This list holds values and no pointers, so there is nothing to free. Three blanks go in and
    // one entry comes out.
    std::vector<StTJStruct> structs(3);
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    ASSERT_EQ(structs.size(), 1u);
    EXPECT_EQ(structs[0].compKey, L"1001");
    EXPECT_EQ(structs[0].floor, L"");
    EXPECT_EQ(structs[0].zone, L"");
    EXPECT_EQ(structs[0].regionType, L"");
}

TEST_F(ReplyRulesTest, ASoap12FaultFailsAndAGzipReplyIsRead)
{
    // A SOAP 1.2 fault has another namespace and content type than the text/xml replies, and its
    // text sits in Reason/Text. It has to be taken as a failed call all the same.
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                 "<env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason>"
                 "<env:Text xml:lang=\"en\">未知的过滤维度: X</env:Text></env:Reason></env:Fault></env:Body>"
                 "</env:Envelope>"});
    EXPECT_EQ(Run(kServGetTJStructList), 0);
    EXPECT_FALSE(m_boxes.empty());

    // The same client then reads a good reply, so the fault before it must not spoil the next
    // call. The body is built as plain text first and packed as a whole, as Content-Encoding: gzip
    // asks.
    const std::string body = AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
        kServiceNs, "getTJStructList", "<return><SFloor>2</SFloor><SZone>A区</SZone></return>"));
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(body)});
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    std::vector<StTJStruct> structs;
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    ASSERT_EQ(structs.size(), 1u);
    // A character outside ASCII shows that the reply is unpacked before its text is decoded.
    EXPECT_EQ(structs[0].zone, L"A区");
}

// Where a call goes (the base address, then the add-in's suffix as given), which session cookie it
// carries (the first of several, none without a session), and the label a failed call is filed under.
TEST_F(ReplyRulesTest, TheAddressTheCookieAndTheLabelOfACall)
{
    // The core sets the add-in's suffix as it loads it: it is loaded before the suffix is changed.
    ASSERT_NE(Serv(kServGetTJStructList), nullptr);
    IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcTJ.dll");
    ASSERT_NE(addin, nullptr);
    // A suffix is written without its leading slash: "x/y" gives "/x/y" and an empty one gives
    // "/". The last row puts the regular suffix back, so the calls after the loop go to
    // kServicePath again.
    const struct {
        const wchar_t* suffix;
        std::vector<TKVX_TOOLBOX::StWebCookie> cookies;
        const char* path;
        const char* cookie;  // the Cookie header sent, or none
    } cases[] = {
        // A context keeps the cookies set on it, the session's among them: the call without a session
        // comes first.
        {L"x/y", {}, "/x/y", nullptr},
        {L"", {{"FIRST", "one", "", "/"}, {"SECOND", "two", "", "/"}}, "/", "Cookie: FIRST=one;"},
        {L"qx/webservice/tj/tjService", {{"FIRST", "two", "", "/"}}, kServicePath, "Cookie: FIRST=two;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Suffix and cookies are set again for each row while the add-in stays loaded, so the call
        // has to use the values of the moment and none kept from an earlier row.
        addin->SetURLSuffix(c.suffix);
        TKVX_TOOLBOX::SetWebCookies(c.cookies);
        Answer("getTJStructList", "");
        ASSERT_EQ(Run(kServGetTJStructList), 1);
        const std::string head = HeadOf(m_stub.LastRequest());
        // Searching backwards from position 0 can match at the very start only, so this compares
        // the whole request line, its path included.
        EXPECT_EQ(head.rfind(std::string("POST ") + c.path + " HTTP/1.1\r\n", 0), 0u) << head;
        if (c.cookie) EXPECT_NE(head.find(c.cookie), std::string::npos) << head;
        else EXPECT_EQ(head.find("Cookie:"), std::string::npos) << head;
        // Checked in each row: the second one sets this cookie and must not send it, and the third
        // must not bring it back.
        EXPECT_EQ(head.find("SECOND"), std::string::npos) << head;
    }

    // The label starts with a capital letter and the operation on the wire with a small one, so
    // the two cannot be swapped in a search of the log.
    for (const auto& [key, label] : {std::pair<const wchar_t*, const char*>{kServGetTJCompList, "GetTJComponentList"},
                                     {kServGetTJStructList, "GetTJStructList"}}) {
        SCOPED_TRACE(label);
        m_stub.PushFault("SOAP-ENV:Server", "busy");
        // Made before the run, since the one record expected below is the one this call adds.
        const AddinTestKit::FaultLog faults;
        EXPECT_EQ(Run(key), 0);
        const std::vector<std::string> records = faults.Since(m_stub.BaseUrl());
        ASSERT_EQ(records.size(), 1u);
        // The line end belongs to the searched text, so a longer label that merely begins with
        // this one does not match.
        EXPECT_NE(records[0].find(std::string("Function:") + label + "\r\n"), std::string::npos) << records[0];
    }
}

// Replies in other forms read alike: a SOAP 1.2 envelope, the members in another order, strangers
// inside the response, and a Body with a second element of the service's own after the response
// (read and dropped). A second element of another name fails the call.
TEST_F(ReplyRulesTest, RepliesInOtherFormsReadAlikeAndAStrangerBesideTheResponseFails)
{
    // An element beside the response cannot use a prefix declared on the response itself, so each
    // second element has to bring its own declaration of ns1.
    const std::string ns = std::string(" xmlns:ns1=\"") + kServiceNs + "\"";
    const std::string written =
        AddinTestKit::StubHttpServer::Response(kServiceNs, "getTJStructList",
                                               "<return><SFloor>2</SFloor><SZone>A</SZone><regionType>R</regionType>"
                                               "<SCompKey>K</SCompKey></return>");
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    const struct {
        const char* what;
        AddinTestKit::StubHttpServer::Reply reply;
        int run;
    } cases[] = {
        {"as written", {ok, AddinTestKit::StubHttpServer::Envelope(written)}, 1},
        {"a SOAP 1.2 envelope",
         {"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
          "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
              written + "</env:Body></env:Envelope>"},
         1},
        {"members in another order, strangers inside",
         {ok, AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
                  kServiceNs, "getTJStructList",
                  "<extra>1</extra><return><SCompKey>K</SCompKey><odd><deep/></odd><regionType>R</regionType>"
                  "<SZone>A</SZone><SFloor>2</SFloor></return><tail/>"))},
         1},
        {"a record of the service after the response",
         {ok, AddinTestKit::StubHttpServer::Envelope(written + "<ns1:stTJStruct" + ns +
                                                     "><SFloor>9</SFloor></ns1:stTJStruct>")},
         1},
        {"a message of the service after the response",
         {ok, AddinTestKit::StubHttpServer::Envelope(written + "<ns1:getTJStructList" + ns + "/>")},
         1},
        {"a stranger after the response",
         {ok, AddinTestKit::StubHttpServer::Envelope(written + "<ns1:stray" + ns + "/>")},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_stub.Push(c.reply);
        // Counted anew in each round, because m_boxes keeps growing over the loop. A failed call
        // adds exactly one entry and a good one none.
        const size_t boxes = m_boxes.size();
        ASSERT_EQ(Run(kServGetTJStructList), c.run);
        EXPECT_EQ(m_boxes.size(), boxes + (c.run ? 0 : 1));
        if (!c.run) continue;
        std::vector<StTJStruct> structs;
        Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
        ASSERT_EQ(structs.size(), 1u);
        // The four values are the same for each form. In the case with a second record after the
        // response, the floor must be 2 and not the 9 of that record.
        EXPECT_EQ(structs[0].floor, L"2");
        EXPECT_EQ(structs[0].zone, L"A");
        EXPECT_EQ(structs[0].regionType, L"R");
        EXPECT_EQ(structs[0].compKey, L"K");
    }
}

// The truth values and prices of the analyses: a flag takes true, false, 1 and 0 and nothing else, a
// price any number including INF but not an empty text; a value of neither fails the whole reply.
TEST_F(ReplyRulesTest, AFlagOrPriceTheWireCannotHoldFailsTheWholeReply)
{
    // Each item is put into an otherwise good reply, so the outcome depends on that one value. The
    // spelling counts: "true" is taken, "TRUE" and "yes" are not.
    const struct {
        const char* what;
        const char* op;
        std::string item;
        int run;
    } cases[] = {
        {"newAdd 1", "StartTJQDDEAnalysis", "<newAdd>1</newAdd><attrPriceList><price>INF</price></attrPriceList>", 1},
        {"newAdd true", "StartTJQDDEAnalysis", "<newAdd>true</newAdd>", 1},
        {"newAdd yes", "StartTJQDDEAnalysis", "<newAdd>yes</newAdd>", 0},
        {"an empty price", "StartTJQDDEAnalysis", "<newAdd>1</newAdd><attrPriceList><price></price></attrPriceList>",
         0},
        {"new 1", "StartTJConsumptionAnalysis", "<new>1</new>", 1},
        {"new TRUE", "StartTJConsumptionAnalysis", "<new>TRUE</new>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool qdde = std::string(c.op) == "StartTJQDDEAnalysis";
        const wchar_t* key = qdde ? kServStartTJQDDEAnalysis : kServStartTJGCLAnalysis;
        // A good reply first: a failed one must not leave it readable.
        Answer(c.op, "<return><infoList></infoList></return>");
        // This run leaves one readable item behind. Without it the empty list expected after a
        // failed call would prove nothing.
        ASSERT_EQ(Run(key), 1);
        Answer(c.op, "<return><infoList>" + c.item + "</infoList></return>");
        ASSERT_EQ(Run(key), c.run);
        if (qdde) {
            StTJQDDEResult result;
            // The getter answers true after a failed call too and just gives no items. A caller
            // learns of the failure from the run and not from here.
            ASSERT_TRUE(Out<IWSOutTJQDDEAnalysis>(key)->GetResult(result));
            ASSERT_EQ(result.items.size(), c.run ? 1u : 0u);
            if (!c.run) continue;
            EXPECT_TRUE(result.items[0].newAdd);
            // Just the first row of the table has a price. For the others the list is empty and
            // the loop checks nothing.
            for (const StTJAttrPrice& price : result.items[0].attrPrices)
                EXPECT_TRUE(std::isinf(price.price) && price.price > 0);
        } else {
            StTJConsumptionResult result;
            ASSERT_TRUE(Out<IWSOutTJGCLAnalysis>(key)->GetResult(result));
            ASSERT_EQ(result.items.size(), c.run ? 1u : 0u);
            if (c.run) {
                EXPECT_TRUE(result.items[0].isNew);
            }
        }
    }

    // A bill or norm item that holds its key alone: every other member empty.
    Answer("getQDDEItemList", "<return><dimensionKey>K9</dimensionKey></return>");
    ASSERT_EQ(Run(kServGetQDDEItemList), 1);
    std::vector<StTJQDDEItem*> items;
    EXPECT_TRUE(Out<IWSOutGetQDDEItemList>(kServGetQDDEItemList)->GetResult(items));
    ASSERT_EQ(items.size(), 1u);
    const StTJQDDEItem& item = *items[0];
    EXPECT_EQ(item.dimensionKey, L"K9");
    // A text member added to StTJQDDEItem has to be added to this list too, or nothing here
    // notices when it is filled by mistake.
    for (const std::wstring* member :
         {&item.spare, &item.chapterCode, &item.chapterName, &item.standardCode, &item.standardName, &item.standardUnit,
          &item.projCode, &item.projName, &item.projUnit, &item.characterist})
        EXPECT_EQ(*member, L"");
    DeleteAll(items);
}

}  // namespace
