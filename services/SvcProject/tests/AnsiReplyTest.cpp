// Reply fields that the server writes in the ANSI code page (GBK) read back as the text sent, in every
// getter that hands one out, also where the GBK bytes would read as UTF-8 or run into the closing tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcProject/ProjectServices.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

class SvcProjectAnsiReplyTest : public AddinTestKit::AddinFixture {
protected:
    SvcProjectAnsiReplyTest() : AddinFixture(L"svcproject-ansi-test") {}
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_server.BaseUrl());
    }

    // The text of a project record's field named by its reply element.
    static CString ProjField(const StProjInfo& p, const std::string& element)
    {
        if (element == "guid") return p.guid;
        if (element == "md5") return p.md5;
        if (element == "uploaddateStr") return p.uploadDate;
        if (element == "createdateStr") return p.createDate;
        ADD_FAILURE() << "no project field for " << element;
        return CString();
    }
    // The field of the first record of a getter that hands out a list of new records.
    template <class Record, class Fill>
    static CString FirstOf(Fill fill, CString (*field)(const Record&, const std::string&), const std::string& element)
    {
        std::vector<Record*> list;
        fill(list);
        CString text = list.empty() ? CString(L"<none>") : field(*list.back(), element);
        for (Record* r : list) delete r;
        return text;
    }
    static CString ZjField(const StZjInfo& z, const std::string& element)
    {
        return element == "projguid" ? z.projGuid : z.projMd5;
    }
    static CString NickField(const StProjAttrNickName& n, const std::string&) { return n.projAttr; }

    AddinTestKit::StubHttpServer m_server;
};

TEST_F(SvcProjectAnsiReplyTest, ChineseInEveryAnsiFieldArrivesIntact)
{
    // Each getter that hands out an ANSI field, reading the field named by its reply element.
    using Read = CString (*)(const std::string& element);
    const Read delIds = [](const std::string&) {
        CString t;
        Out<IWSOutBatchDelProj>(kServDelProj)->GetResult(t);
        return t;
    };
    const Read removeIds = [](const std::string&) {
        CString t;
        Out<IWSOutBatchRemoveProj>(kServRemoveProj)->GetResult(t);
        return t;
    };
    const Read restoreIds = [](const std::string&) {
        CString t;
        Out<IWSOutBatchRestoreProj>(kServRestoreProj)->GetResult(t);
        return t;
    };
    const Read nickNames = [](const std::string& e) {
        return FirstOf<StProjAttrNickName>(
            [](auto& l) { Out<IWS_OutGetProjAttrNickNames>(kServGetProjAttrNickNames)->GetResult(l); }, NickField, e);
    };
    const Read zjInfo = [](const std::string& e) {
        return FirstOf<StZjInfo>(
            [](auto& l) {
                int pages = 0;
                Out<IWSOutGetZjInfo>(kServGetZjInfo)->GetResult(l, pages);
            },
            ZjField, e);
    };
    const Read notUploaded = [](const std::string&) {
        CString t;
        Out<IWSOutJudgeSLProjExist>(kServJudgeSLProjExist)->GetResult(t);
        return t;
    };
    const Read fileName = [](const std::string&) {
        std::wstring t;
        Out<IWSOutGetHoopsInfo>(kServGet3DFileName)->GetResult(t);
        return CString(t);
    };
    const Read userDept = [](const std::string& e) {
        StProjInfo info;
        auto* out = Out<IWSOutAppCProjInfo>(kServAppCProjInfo);
        if (out->GetProjCount() != 1) return CString(L"<none>");
        out->GetProjInfo(info, 0);
        return ProjField(info, e);
    };
    const Read history = [](const std::string& e) {
        return FirstOf<StProjInfo>([](auto& l) { Out<IWSOutGetHistoryProjList>(kServGetHistoryProject)->GetResult(l); },
                                   ProjField, e);
    };
    const Read copied = [](const std::string& e) {
        StProjInfo info;
        Out<IWSOutCopyProjInfo>(kServCopyProjInfo)->GetResult(info);
        return ProjField(info, e);
    };
    const Read latest = [](const std::string& e) {
        return FirstOf<StProjInfo>(
            [](auto& l) { Out<IWSOutGetLastestProjInfo>(kServGetLastestProjInfo)->GetResult(l); }, ProjField, e);
    };
    const Read updated = [](const std::string& e) {
        StProjInfo info;
        Out<IWSOutUpdateProjStatus>(kServUpdateProjStatus)->GetResult(info);
        return ProjField(info, e);
    };

    // "@" stands for the word's GBK bytes.
    const struct {
        const wchar_t* key;
        const char* op;
        std::string element;
        std::string inner;
        Read read;
    } rows[] = {
        {kServDelProj, "batDelPro", "ids", "<return><ids>@</ids><operateStatus>1</operateStatus></return>", delIds},
        {kServRemoveProj, "batMovePro", "ids", "<return><ids>@</ids><operateStatus>1</operateStatus></return>",
         removeIds},
        {kServRestoreProj, "batReturnPro", "ids", "<return><ids>@</ids><operateStatus>1</operateStatus></return>",
         restoreIds},
        {kServGetProjAttrNickNames, "getProjAttrNickNames", "strProjAttr",
         "<return><IID>3</IID><strAttrConfig>0</strAttrConfig><strProjAttr>@</strProjAttr></return>", nickNames},
        {kServGetZjInfo, "getZjInfo", "projguid",
         "<return><pageCount>1</pageCount><zjList><projguid>@</projguid></zjList></return>", zjInfo},
        {kServGetZjInfo, "getZjInfo", "projmd5",
         "<return><pageCount>1</pageCount><zjList><projmd5>@</projmd5></zjList></return>", zjInfo},
        {kServJudgeSLProjExist, "isProUpload", "notUploadWords",
         "<return><isUpload>false</isUpload><notUploadWords>@</notUploadWords></return>", notUploaded},
        {kServGet3DFileName, "getFilename", "return", "<return>@</return>", fileName},
        {kServAppCProjInfo, "getProInfoOfUserDept", "guid",
         "<return><pageCount>1</pageCount><proList><guid>@</guid></proList></return>", userDept},
        {kServAppCProjInfo, "getProInfoOfUserDept", "md5",
         "<return><pageCount>1</pageCount><proList><md5>@</md5></proList></return>", userDept},
        {kServGetHistoryProject, "getHistoryProject", "guid", "<return><guid>@</guid></return>", history},
        {kServGetHistoryProject, "getHistoryProject", "md5", "<return><md5>@</md5></return>", history},
        {kServGetHistoryProject, "getHistoryProject", "uploaddateStr",
         "<return><uploaddateStr>@</uploaddateStr></return>", history},
        {kServCopyProjInfo, "copyProjInfo", "guid", "<return><guid>@</guid></return>", copied},
        {kServCopyProjInfo, "copyProjInfo", "md5", "<return><md5>@</md5></return>", copied},
        {kServCopyProjInfo, "copyProjInfo", "uploaddateStr", "<return><uploaddateStr>@</uploaddateStr></return>",
         copied},
        {kServCopyProjInfo, "copyProjInfo", "createdateStr", "<return><createdateStr>@</createdateStr></return>",
         copied},
        {kServGetLastestProjInfo, "getLastestProjInfo", "guid", "<return><guid>@</guid></return>", latest},
        {kServGetLastestProjInfo, "getLastestProjInfo", "md5", "<return><md5>@</md5></return>", latest},
        {kServGetLastestProjInfo, "getLastestProjInfo", "uploaddateStr",
         "<return><uploaddateStr>@</uploaddateStr></return>", latest},
        {kServGetLastestProjInfo, "getLastestProjInfo", "createdateStr",
         "<return><createdateStr>@</createdateStr></return>", latest},
        {kServUpdateProjStatus, "updateProjStatus", "guid",
         "<return><proList><guid>@</guid></proList><status>1</status></return>", updated},
        {kServUpdateProjStatus, "updateProjStatus", "md5",
         "<return><proList><md5>@</md5></proList><status>1</status></return>", updated},
        {kServUpdateProjStatus, "updateProjStatus", "uploaddateStr",
         "<return><proList><uploaddateStr>@</uploaddateStr></proList><status>1</status></return>", updated},
        {kServUpdateProjStatus, "updateProjStatus", "createdateStr",
         "<return><proList><createdateStr>@</createdateStr></proList><status>1</status></return>", updated},
    };

    // 住宅, 学校 and 医院 are GBK bytes that are also UTF-8; 馈 (C0A1), 洹 (E4A1) and 稹 (F0A1) start
    // what reads as UTF-8 sequences, which would swallow the bytes after them.
    std::vector<std::wstring> words;
    for (const wchar_t* w : {L"住宅", L"学校", L"医院", L"馈洹稹"}) {
        words.push_back(w);
        words.push_back(L"A" + std::wstring(w) + L"1");
    }
    for (const std::wstring& word : words) {
        for (const auto& row : rows) {
            SCOPED_TRACE(os::text::ToUtf8(row.key) + " " + row.element + " " + os::text::ToUtf8(word));
            std::string inner = row.inner;
            inner.replace(inner.find('@'), 1, os::text::ToGbk(word));
            m_server.PushSoap(
                AddinTestKit::StubHttpServer::Response("http://projectService.webservice.platform/", row.op, inner));
            ASSERT_EQ(Run(row.key), 1);
            EXPECT_EQ(std::wstring(row.read(row.element)), word);
        }
    }
}

}  // namespace
