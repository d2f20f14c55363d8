// Reply fields that the server writes in the ANSI code page (GBK) read back as the text sent,
// also where the GBK bytes would read as UTF-8 or run into the closing tag.
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

class SvcUserAnsiReplyTest : public SvcUserFixture {
protected:
    void SetUp() override
    {
        SvcUserFixture::SetUp();
        PointAt(m_server.BaseUrl());
    }
    StubHttpServer m_server;
};

TEST_F(SvcUserAnsiReplyTest, ChineseInAnAnsiFieldArrivesIntact)
{
    // 住宅, 学校 and 医院 are GBK bytes that are also UTF-8; 馈 (C0A1), 洹 (E4A1) and 稹 (F0A1) start
    // what reads as UTF-8 sequences, which would swallow the bytes after them.
    const std::wstring words[] = {L"住宅", L"学校", L"医院", L"张三,李四", L"A馈-洹稹", L"x住宅 01"};
    for (const std::wstring& word : words) {
        const std::string gbk = os::text::ToGbk(word);
        const struct {
            const wchar_t* key;
            const char* op;
            std::string inner;
        } cases[] = {
            {kServAddUser, "addUser", "<return>" + gbk + "</return>"},
            {kServModfUser, "editUser", "<return>" + gbk + "</return>"},
            {kServModfUserPwd, "editPassword", "<return>" + gbk + "</return>"},
            {kServDelUser, "batDelUser", "<return><ids>" + gbk + "</ids><operateStatus>1</operateStatus></return>"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(os::text::ToUtf8(c.key) + " " + os::text::ToUtf8(word));
            m_server.PushSoap(Response(c.op, c.inner));
            ASSERT_EQ(Serv(c.key)->Run(), 1);
            CString text;
            IOutput* out = Serv(c.key)->GetOutput();
            if (auto* a = dynamic_cast<IWSOutAddUser*>(out)) a->GetResult(&text);
            if (auto* m = dynamic_cast<IWSOutModfUser*>(out)) m->GetResult(&text);
            if (auto* p = dynamic_cast<IWSOutModfUserPwd*>(out)) p->GetResult(&text);
            if (auto* d = dynamic_cast<IWSOutBatchDelUser*>(out)) d->GetResult(&text);
            EXPECT_EQ(std::wstring(text), word);
        }

        // A user's password in the user list is an ANSI field too; the name beside it is UTF-8.
        m_server.PushSoap(Response("getUserInfo", "<return><user2list><name>" + os::text::ToUtf8(word) +
                                                      "</name><userId>7</userId><password>" + gbk +
                                                      "</password></user2list></return>"));
        ASSERT_EQ(Serv(kServGetUser)->Run(), 1);
        std::vector<UserMsgRecord*> users;
        int pages = -1;
        Out<IWSOutBatchGetUserMsg>(kServGetUser)->GetUserList(&users, &pages);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(std::wstring(users[0]->strName), word);
        EXPECT_EQ(std::wstring(users[0]->strPassword), word);
        for (UserMsgRecord* u : users) delete u;
    }
}

}  // namespace
