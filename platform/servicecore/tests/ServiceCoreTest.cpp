/*
 * Runs the service core against add-in lists written for each test. A test first writes its
 * entries with List, then builds a core with CreateServiceCore and asks it for services and groups
 * by key. The order matters: the core loads in its constructor, so an entry written later would
 * not be seen. Where an object came from is read off its output: a cast to IFakeOut succeeds for
 * the fake add-ins' objects and gives their tag and suffix, and a null cast means another module
 * answered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "ServiceCore/ServiceCore.h"
#include "TestKit/TempFolder.h"
#include "addin/FakeAddin.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace {

class ServiceCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(m_folder.Ok());
        // Drops the path's last character, because the file names below are appended with their
        // own "/".
        m_dir = os::FromNativePath(m_folder.Path().substr(0, m_folder.Path().size() - 1));
        m_config = m_dir + L"/ServiceCore.ini";
    }

    // Adds one entry, with the library as its name and the suffix as its value. The order of the
    // calls is the order of listing, which decides who gets a shared key. A failed write ends this
    // helper but not the calling test.
    void List(const CString& library, const CString& suffix)
    {
        ASSERT_TRUE(os::WritePrivateProfileString(kServiceCoreAddinSection, library, suffix, m_config));
    }

    TestKit::TempFolder m_folder{"servicecore"};
    CString m_dir;
    CString m_config;
};

TEST_F(ServiceCoreTest, IndexesServicesByKeyAndGivesEachAddinItsSuffix)
{
    List(L"ServiceCoreFakeAddinA.dll", L"qx/a");
    List(L"ServiceCoreFakeAddinB.dll", L"qx/b");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));

    NORQ_WSNS::IWebServ* a = core->GetWebServ(L"OnlyA");
    NORQ_WSNS::IWebServ* b = core->GetWebServ(L"OnlyB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A second look-up gives the same object, not a new one for each call.
    EXPECT_EQ(a, core->GetWebServ(L"OnlyA"));

    // IOutput does not declare the suffix or the tag, so the cast goes sideways to the other base
    // of the fake's output class.
    auto* outA = dynamic_cast<IFakeOut*>(a->GetOutput());
    auto* outB = dynamic_cast<IFakeOut*>(b->GetOutput());
    ASSERT_NE(outA, nullptr);
    ASSERT_NE(outB, nullptr);
    EXPECT_EQ(outA->GetSuffix(), L"qx/a");
    EXPECT_EQ(outB->GetSuffix(), L"qx/b");

    // A key offered twice stays with the add-in listed first.
    auto* shared = dynamic_cast<IFakeOut*>(core->GetWebServ(L"Shared")->GetOutput());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetTag(), L"A");
}

// The built-in services come after the add-ins: an add-in that offers one of their keys keeps it,
// the other built-in keys are answered by the core's own module.
TEST_F(ServiceCoreTest, AnAddinKeepsABuiltinKeyItOffers)
{
    List(L"ServiceCoreFakeAddinB.dll", L"qx/b");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));
    NORQ_WSNS::IWebServ* errInfo = core->GetWebServ(L"getErrInfo");
    ASSERT_NE(errInfo, nullptr);
    auto* fake = dynamic_cast<IFakeOut*>(errInfo->GetOutput());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->GetTag(), L"B");
    NORQ_WSNS::IWebServ* compare = core->GetWebServ(L"CompareVersion");
    ASSERT_NE(compare, nullptr);
    // The service exists but its output is no IFakeOut, so it cannot come from add-in B.
    EXPECT_EQ(dynamic_cast<IFakeOut*>(compare->GetOutput()), nullptr);

    // Nothing writes none.ini, so this core has no add-ins, and the same key now leads to an
    // object that is not B's.
    std::unique_ptr<IServiceCore> plain(CreateServiceCore(m_dir + L"/none.ini"));
    ASSERT_NE(plain->GetWebServ(L"getErrInfo"), nullptr);
    EXPECT_EQ(dynamic_cast<IFakeOut*>(plain->GetWebServ(L"getErrInfo")->GetOutput()), nullptr);
}

TEST_F(ServiceCoreTest, KeysMatchExactlyAndUnknownKeysGiveNull)
{
    List(L"ServiceCoreFakeAddinA.dll", L"");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));
    // Shows that the add-in did load with an empty suffix, so the nulls below come from the keys
    // and not from a missing library.
    EXPECT_NE(core->GetWebServ(L"OnlyA"), nullptr);
    EXPECT_EQ(core->GetWebServ(L"onlya"), nullptr);
    EXPECT_EQ(core->GetWebServ(L""), nullptr);
    EXPECT_EQ(core->GetWebServGrp(L"AddOperLog"), nullptr);
}

TEST_F(ServiceCoreTest, AGroupMakesOneObjectPerExactKeyAndKeepsIt)
{
    List(L"ServiceCoreFakeAddinA.dll", L"qx/a");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));
    NORQ_WSNS::IWebServGrp* grp = core->GetWebServGrp(L"GroupA");
    ASSERT_NE(grp, nullptr);
    EXPECT_EQ(grp->GetName(), L"GroupA");
    EXPECT_EQ(core->GetWebServ(L"GroupA"), nullptr);  // its objects are reached through the group only

    NORQ_WSNS::IWebServ* first = grp->GetServ(L"资源分析");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(grp->GetServ(L"资源分析"), first);
    // The fake's group objects are built with the group's name, so the key they were asked for
    // does not show in GetName.
    EXPECT_EQ(first->GetName(), L"GroupA");
    // Keys differing in case or blanks are other keys; the empty text is a key too.
    NORQ_WSNS::IWebServ* lower = grp->GetServ(L"abc");
    NORQ_WSNS::IWebServ* upper = grp->GetServ(L"ABC");
    NORQ_WSNS::IWebServ* blank = grp->GetServ(L"abc ");
    NORQ_WSNS::IWebServ* empty = grp->GetServ(L"");
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower, blank);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, first);
    EXPECT_EQ(grp->GetServ(L""), empty);
    // Releasing ends nothing: the same object comes back.
    EXPECT_EQ(grp->ReleaseServ(first), 0);
    EXPECT_EQ(grp->GetServ(L"资源分析"), first);
    // The group's objects are whole service objects with the add-in's suffix.
    auto* out = dynamic_cast<IFakeOut*>(first->GetOutput());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetSuffix(), L"qx/a");
}

TEST_F(ServiceCoreTest, LoadsOnlyFromTheProgramFolderAndSkipsBrokenEntries)
{
    // Add-ins named with a folder, missing ones and a library without the entry are skipped;
    // the good one after them still loads.
    List(L"../ServiceCoreFakeAddinB.dll", L"x");
    List(L"/tmp/ServiceCoreFakeAddinB.dll", L"x");
    List(L"NoSuchAddin.dll", L"x");
    List(L"PlatformOS.dll", L"x");
    List(L"ServiceCoreFakeAddinA.dll", L"x");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));
    // Add-in B offers this key whenever it loads, so null means that neither entry with a folder
    // loaded it.
    EXPECT_EQ(core->GetWebServ(L"OnlyB"), nullptr);
    EXPECT_NE(core->GetWebServ(L"OnlyA"), nullptr);
}

TEST_F(ServiceCoreTest, MissingConfigurationGivesNoAddin)
{
    // The core is still built and can be asked when its file does not exist.
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_dir + L"/none.ini"));
    EXPECT_EQ(core->GetWebServ(L"OnlyA"), nullptr);
}

TEST_F(ServiceCoreTest, LookupsFromManyThreadsSeeTheSameObjects)
{
    List(L"ServiceCoreFakeAddinA.dll", L"");
    std::unique_ptr<IServiceCore> core(CreateServiceCore(m_config));
    // Fetched before the threads start, as the one pointer all of them compare with.
    NORQ_WSNS::IWebServ* expected = core->GetWebServ(L"OnlyA");
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Eight threads with 2000 rounds of two look-ups make 32000 look-ups. A round counts
            // as one mismatch if the known key gives another object or the unknown key gives any.
            for (int i = 0; i < 2000; ++i)
                if (core->GetWebServ(L"OnlyA") != expected || core->GetWebServ(L"Nope")) ++mismatches;
        });
    // The threads use the core and the counter by reference, so they must end before the count is
    // read and the locals go.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Only the pointers are compared. Neither is deleted, unlike the cores from CreateServiceCore,
// which the tests own.
TEST(ServiceCoreExport, GetServiceCoreReturnsOneObject) { EXPECT_EQ(GetServiceCore(), GetServiceCore()); }

}  // namespace
