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
