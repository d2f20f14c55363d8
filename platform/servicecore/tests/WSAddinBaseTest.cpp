// The base every add-in's manager derives from owns the service objects it hands out: it deletes
// each once when the manager goes (at the add-in's unloading), also those made before a service
// whose construction threw.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "ServiceCore/WSAddinBase.h"

namespace {

// How often each service object of a test was deleted, by its number.
std::map<int, int> g_deleted;

class CCountedServ : public NORQ_WSNS::IWebServ {
public:
    explicit CCountedServ(int n, bool bThrow = false) : m_n(n)
    {
        if (bThrow) throw std::runtime_error("no service");
    }
    ~CCountedServ() override { ++g_deleted[m_n]; }
    CString GetName() override { return CString::Formatted(L"Serv%d", m_n); }
    NORQ_WSNS::IInput* GetInput() override { return nullptr; }
    NORQ_WSNS::IOutput* GetOutput() override { return nullptr; }
    int Run() override { return 1; }

private:
    int m_n;
};

class CCountedMng : public NORQ_WSNS::CWSAddinBase {
public:
    explicit CCountedMng(int nServs, int nThrowAt = -1)
    {
        for (int i = 0; i < nServs; ++i) AddServ<CCountedServ>(i, i == nThrowAt);
    }
    void SetURLSuffix(const CString&) override {}
};

// A group's object, numbered from 100 in the order they are made.
class CGroupServ : public CCountedServ {
public:
    CGroupServ() : CCountedServ(100 + s_made++) {}
    static int s_made;
};
int CGroupServ::s_made = 0;

class CGroupMng : public NORQ_WSNS::CWSAddinBase {
public:
    CGroupMng() { AddServGrp<NORQ_WSNS::CWebServGrpT<CGroupServ>>(CString(L"Grp")); }
    void SetURLSuffix(const CString&) override {}
};

TEST(WSAddinBase, TheManagersGoingDeletesEveryObjectItsGroupsMade)
{
    g_deleted.clear();
    CGroupServ::s_made = 0;
    {
        CGroupMng mng;
        NORQ_WSNS::IWebServGrp* group = mng.GetServGrp(0);
        for (const wchar_t* key : {L"a", L"b", L"a", L""}) group->GetServ(key);
        EXPECT_EQ(group->ReleaseServ(group->GetServ(L"a")), 0);
        EXPECT_TRUE(g_deleted.empty());
    }
    EXPECT_EQ(g_deleted, (std::map<int, int>{{100, 1}, {101, 1}, {102, 1}}));
}

TEST(WSAddinBase, TheManagersGoingDeletesEveryServiceOnce)
{
    g_deleted.clear();
    {
        CCountedMng mng(24);
        ASSERT_EQ(mng.GetServCount(), 24);
        EXPECT_TRUE(g_deleted.empty());
    }
    ASSERT_EQ(g_deleted.size(), 24u);
    for (const auto& [n, times] : g_deleted) EXPECT_EQ(times, 1) << n;

    // A service that cannot be made: those made before it are deleted once, it and those after never made.
    g_deleted.clear();
    EXPECT_THROW(CCountedMng(5, 3), std::runtime_error);
    EXPECT_EQ(g_deleted, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
}

}  // namespace
