#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Nexus/Frame.h"

using namespace BASECORE::FRAME;

namespace {

using Journal = std::vector<std::wstring>;

class Probe : public CMgrObject {
public:
    Probe(const std::wstring& name, Journal& journal) : CMgrObject(name), m_journal(journal) {}
    ~Probe() override { m_journal.push_back(L"delete " + GetName()); }
    void InitObject() override { m_journal.push_back(L"init " + GetName()); }
    void ConnectObject() override { m_journal.push_back(L"connect " + GetName()); }
    void ReleaseObject() override { m_journal.push_back(L"release " + GetName()); }
    IBaseCoreData* Registry() const { return GetBaseCoreData(); }

private:
    Journal& m_journal;
};

// A manager that is no CMgrObject.
class Bare : public IMgrObject {
public:
    std::wstring GetName() const override { return L"Bare"; }
    void InitObject() override {}
    void ConnectObject() override {}
    void ReleaseObject() override {}
};

class Registry : public CBaseCoreData {
public:
    explicit Registry(Journal& journal) : m_journal(journal) {}
    void CreateMgrObjects(std::list<IMgrObject*>& managers) override
    {
        for (const wchar_t* name : {L"KVX_QvwsSas_MGR", L"AppVarConfigMgr", L"CENTRALAUTHENTICATIONSERVICE_MGR ",
                                    L"KVX_ClientUpdate_MGR", L"AppWebServiceMgr"})
            managers.push_back(new Probe(name, m_journal));
        duplicate = new Probe(L"AppVarConfigMgr", m_journal);
        managers.push_back(duplicate);
    }
    void PostInitInstance() override { m_journal.push_back(L"post"); }
    Probe* duplicate = nullptr;

private:
    Journal& m_journal;
};

const Journal kAscending = {L"AppVarConfigMgr", L"AppWebServiceMgr", L"CENTRALAUTHENTICATIONSERVICE_MGR ",
                            L"KVX_ClientUpdate_MGR", L"KVX_QvwsSas_MGR"};

Journal Prefixed(const std::wstring& prefix)
{
    Journal out;
    for (const auto& name : kAscending) out.push_back(prefix + name);
    return out;
}

}  // namespace

TEST(Registry, StartsExitsAndDeletesInItsOrders)
{
    Journal journal;
    auto registry = std::make_unique<Registry>(journal);
    EXPECT_TRUE(registry->InitInstance());
    // Every manager of the batch, the clashing second one too, is initialised, then connected.
    ASSERT_EQ(journal.size(), 13u);
    EXPECT_EQ(journal[0], L"init KVX_QvwsSas_MGR");
    EXPECT_EQ(journal[5], L"init AppVarConfigMgr");
    EXPECT_EQ(journal[11], L"connect AppVarConfigMgr");
    EXPECT_EQ(journal[12], L"post");

    auto* first = dynamic_cast<Probe*>(registry->GetManager(L"AppVarConfigMgr"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, registry->duplicate);
    EXPECT_EQ(first->Registry(), registry.get());
    EXPECT_EQ(registry->duplicate->Registry(), nullptr);
    EXPECT_EQ(registry->GetManager(L"CENTRALAUTHENTICATIONSERVICE_MGR"), nullptr);
    EXPECT_NE(registry->GetManager(L"CENTRALAUTHENTICATIONSERVICE_MGR "), nullptr);

    journal.clear();
    EXPECT_TRUE(registry->ExitInstance());
    EXPECT_TRUE(registry->ExitInstance());
    Journal twice = Prefixed(L"release ");
    const Journal once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(journal, twice);

    journal.clear();
    Probe* orphan = registry->duplicate;
    registry.reset();
    EXPECT_EQ(journal, Prefixed(L"delete "));  // no release, the clashing manager not deleted
    journal.clear();
    delete orphan;
}

TEST(Registry, AddAndRemoveOneManager)
{
    Journal journal;
    Registry registry(journal);
    EXPECT_EQ(registry.AddManager(nullptr), nullptr);
    auto* extra = new Probe(L"Extra", journal);
    EXPECT_EQ(registry.AddManager(extra), extra);
    EXPECT_EQ(journal, (Journal{L"init Extra", L"connect Extra"}));
    journal.clear();
    registry.RemoveManager(L"Extra");
    EXPECT_EQ(journal, (Journal{L"release Extra", L"delete Extra"}));
    registry.RemoveManager(L"Extra");
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(registry.GetManager(L"Extra"), nullptr);

    auto* bare = new Bare;
    registry.AddManager(bare);
    EXPECT_EQ(registry.GetManager(L"Bare"), bare);  // stored, though its registration reports false
}

namespace {
// A manager whose release looks itself up in the registry.
class Seeker : public CMgrObject {
public:
    explicit Seeker(bool& found) : CMgrObject(L"Seeker"), m_found(found) {}
    void InitObject() override {}
    void ConnectObject() override {}
    void ReleaseObject() override { m_found = GetBaseCoreData()->GetManager(GetName()) == this; }

private:
    bool& m_found;
};
}  // namespace

TEST(Registry, AManagerRemovedIsReleasedWhileStillRegistered)
{
    Journal journal;
    Registry registry(journal);
    bool found = false;
    registry.AddManager(new Seeker(found));
    registry.RemoveManager(L"Seeker");
    EXPECT_TRUE(found);
    EXPECT_EQ(registry.GetManager(L"Seeker"), nullptr);
}

namespace {
class Framework : public CBaseCoreFramework {
public:
    int made = 0;
    Journal journal;

protected:
    CBaseCoreData* CreateCoreData() override
    {
        ++made;
        return new Registry(journal);
    }
};
}  // namespace

TEST(Registry, FrameworkMakesOneRegistry)
{
    Framework framework;
    EXPECT_FALSE(framework.Run());
    IBaseCoreData* data = framework.GetCoreData();
    EXPECT_EQ(framework.GetCoreData(), data);
    EXPECT_EQ(framework.made, 1);
    EXPECT_TRUE(framework.InitInstance());
    EXPECT_TRUE(framework.ExitInstance());
    delete static_cast<Registry*>(data)->duplicate;
}
