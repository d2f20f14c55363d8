// Reply fields that the server writes in the ANSI code page (GBK) read back as the text sent,
// whether the server sends GBK bytes or, as a server true to its XML declaration does, UTF-8.
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

std::string Response(const std::string& op, const std::string& inner)
{
    return "<ns1:" + op + "Response xmlns:ns1=\"urn:platform:userService\">" + inner + "</ns1:" + op + "Response>";
}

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
    const std::string gbk = os::text::ToGbk(L"张三,李四");
    const std::string utf8 = os::text::ToUtf8(L"张三,李四");
    struct Case {
        const wchar_t* key;
        const char* op;
        std::string inner;
    } cases[] = {
        {kServAddUser, "addUser", "<return>" + gbk + "</return>"},
        {kServAddUser, "addUser", "<return>" + utf8 + "</return>"},
        {kServModfUser, "editUser", "<return>" + gbk + "</return>"},
        {kServModfUserPwd, "editPassword", "<return>" + gbk + "</return>"},
        {kServModfUserPwd, "editPassword", "<return>" + utf8 + "</return>"},
        {kServDelUser, "batDelUser", "<return><ids>" + gbk + "</ids><operateStatus>1</operateStatus></return>"},
        {kServDelUser, "batDelUser", "<return><ids>" + utf8 + "</ids><operateStatus>1</operateStatus></return>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key) + " " + (c.inner.find(utf8) != std::string::npos ? "UTF-8" : "GBK"));
        m_server.PushSoap(Response(c.op, c.inner));
        ASSERT_EQ(Serv(c.key)->Run(), 1);
        CString text;
        IOutput* out = Serv(c.key)->GetOutput();
        if (auto* a = dynamic_cast<IWSOutAddUser*>(out)) a->GetResult(&text);
        if (auto* m = dynamic_cast<IWSOutModfUser*>(out)) m->GetResult(&text);
        if (auto* p = dynamic_cast<IWSOutModfUserPwd*>(out)) p->GetResult(&text);
        if (auto* d = dynamic_cast<IWSOutBatchDelUser*>(out)) d->GetResult(&text);
        EXPECT_EQ(os::text::ToUtf8(text), utf8);
    }

    // A user's password in the user list is an ANSI field too.
    m_server.PushSoap(Response("getUserInfo", "<return><user2list><name>" + utf8 +
                                                  "</name><userId>7</userId><password>" + gbk +
                                                  "</password></user2list></return>"));
    ASSERT_EQ(Serv(kServGetUser)->Run(), 1);
    std::vector<UserMsgRecord*> users;
    int pages = -1;
    Out<IWSOutBatchGetUserMsg>(kServGetUser)->GetUserList(&users, &pages);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(os::text::ToUtf8(users[0]->strName), utf8);
    EXPECT_EQ(os::text::ToUtf8(users[0]->strPassword), utf8);
    for (UserMsgRecord* u : users) delete u;
}

}  // namespace
