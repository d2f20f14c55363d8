/*
 * Runs Ferry::UnpackDownload on generated packages and checks the returned path, the unpacked
 * files and what is left of the package. The packages are made once for the suite; each test
 * copies or writes what it needs into its own download folder and describes it in a record. The
 * path is passed by reference: it names the package going in and the project coming out, so tests
 * keep a copy of the old value where they need it. The result is 1 for a package unpacked or
 * rightly left alone, 0 for a broken one or a null record.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "FerryTestFiles.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "Unpack.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/NamedLock.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

// These have to match the names that ModelFixtureGen gives its project files, since the tests
// build both the expected result and the path into the generated tree from them.
const std::wstring kTJName = L"万科城市花园1号楼（土建）";
const std::wstring kAZName = L"万科城市花园2号楼（安装）";
const std::wstring kGJName = L"万科城市花园3号楼（钢筋）";
// Compared with the box text in full, so a change to the message has to be made here as well.
const CString kBroken = L"解压失败!工程文件可能已经损坏!";

// The fixture story's packages, made once for the test program.
class Unpacking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        packages_ = new TestKit::TempFolder("kvx-ferry-fixtures");
        // The steps are chained with &&, so the first failure skips the rest and leaves the flag
        // false; SetUp then fails each test with a message. The second entry of escape.kvx climbs
        // out of the target folder, while the first is an ordinary project under a top folder.
        generated_ =
            packages_->Ok() &&
            TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                {"--kind", "all", "--out", packages_->Path()}, {})
                .Succeeded() &&
            TestKit::WriteZip(packages_->Path() + "escape.kvx", {{"top/a.wkp", "project"}, {"../x", "outside"}});
    }
    // The pointer is cleared because the suite can be set up again in the same process when the
    // tests are repeated.
    static void TearDownTestSuite()
    {
        delete packages_;
        packages_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(generated_) << "ModelFixtureGen failed";
        ASSERT_TRUE(temp.Ok());
        root = os::text::FromUtf8(temp.Path());
        downloads = root + L"dl/";
        ASSERT_TRUE(os::CreateDirectory(downloads));
        ASSERT_TRUE(os::CreateDirectory(root + L"hoops"));
        ASSERT_TRUE(os::CreateDirectory(root + L"data"));
        // The group of local files is fetched from the module by symbol name, and its code lives
        // there, so it must not be used after TearDown has freed the module.
        store = os::LoadModule(L"LocalStore.dll");
        ASSERT_NE(store, nullptr);
        using GetGroup = LOCAL_FILE::ILocalFileGrp* (*)();
        files = reinterpret_cast<GetGroup>(os::FindSymbol(store, "GetLocalFileGrp"))();
    }
    void TearDown() override { os::FreeModule(store); }

    static CString Fixture(const std::string& relative) { return os::text::FromUtf8(packages_->Path() + relative); }
    // The package as the downloader leaves it in the download folder.
    CString Download(const std::string& package, const std::wstring& name)
    {
        // Joins name, "_7" and the extension from the last dot on: "tj/tj.kvx" with the name N
        // becomes "N_7.kvx". The 7 is the ProjKey that Record() sets, and the two have to agree.
        const CString path = downloads + name.c_str() + L"_7" + package.substr(package.rfind('.')).c_str();
        EXPECT_TRUE(os::CopyFile(Fixture(package), path, false));
        return path;
    }
    // LocalPath is the folder from which the model list is loaded later, HoopsDLPath the one that
    // receives the model files. Tests that need another download kind than opening a project pass
    // it as the last argument.
    Ferry::DownProjXUnit Record(const std::wstring& name, const wchar_t* type, const wchar_t* kind = L"打开工程")
    {
        Ferry::DownProjXUnit record;
        record.ProjName = name.c_str();
        record.ProjKey = L"7";
        record.ProjType = type;
        record.DLType = kind;
        record.HoopsDLPath = root + L"hoops/";
        record.LocalPath = root + L"data/";
        return record;
    }
    // Name and key without the underscore that the package has: package "N_7.kvx", folder "N7".
    CString ProjectFolder(const std::wstring& name) { return downloads + name.c_str() + L"7"; }

    static TestKit::TempFolder* packages_;
    static bool generated_;
    TestKit::TempFolder temp{"kvx-ferry-unpack"};
    CString root;
    CString downloads;
    os::ModuleHandle store = nullptr;
    LOCAL_FILE::ILocalFileGrp* files = nullptr;
};

TestKit::TempFolder* Unpacking::packages_ = nullptr;
bool Unpacking::generated_ = false;

}  // namespace

// Civil works and installation: the package's top folder becomes the project folder, the result its
// first project file; the model file goes beside the other model files and into 3DFile.xml.
TEST_F(Unpacking, ProjectFoldersOfCivilWorksAndInstallation)
{
    const struct {
        const char* package;
        std::wstring name;
        const wchar_t* type;
        const wchar_t* ext;
    } cases[] = {{"tj/tj.kvx", kTJName, L"土建预算", L".wkp"}, {"az/az.kvx", kAZName, L"安装预算", L".qva"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        // The first two letters name the fixture's subfolder, "tj" or "az", where the generator
        // keeps the unpacked tree for comparison.
        const std::string kind = std::string(c.package).substr(0, 2);
        CString path = Download(c.package, c.name);
        // The call below overwrites the path, and the package's old name is needed afterwards to
        // check that the package is gone.
        const CString package = path;
        const Ferry::DownProjXUnit record = Record(c.name, c.type);
        ASSERT_EQ(Ferry::UnpackDownload(&record, files, path), 1);
        // The key is in the folder's name but not in the file's: "N7/N.wkp" for civil works.
        const CString expected = ProjectFolder(c.name) + L"/" + c.name.c_str() + c.ext;
        EXPECT_EQ(path, expected);
        EXPECT_EQ(Bytes(path), Bytes(Fixture(kind + "/tree/") + c.name.c_str() + L"/" + c.name.c_str() + c.ext));
        EXPECT_FALSE(os::PathExists(package));
        // The package calls its model EngExp.hsf. It is renamed after project and key, so that
        // models of different projects can share the one folder.
        const CString model = root + L"hoops/" + c.name.c_str() + L"_7.hsf";
        EXPECT_EQ(Bytes(model), Bytes(Fixture(kind + "/tree/EngExp.hsf")));
        std::vector<LOCAL_FILE::StSLHoops> models;
        ASSERT_TRUE(files->GetSLHoops()->Load(root + L"data/", models));
        ASSERT_FALSE(models.empty());
        // The newest entry is the last one, and the text key "7" is stored as the number 7.
        EXPECT_EQ(models.back().ProjID, 7);
        EXPECT_EQ(models.back().LocalPath, model);
        // Nothing of the temporary folders stays.
        for (const os::FindEntry& e : os::FindFiles(downloads + L"*.*"))
            EXPECT_EQ(e.name.Find(L"Temp"), -1) << os::text::ToUtf8(e.name);
    }
}

// An installation download that is no ".kvx" package holds its files without a top folder: they are
// unpacked into the project folder as they stand, and the result is the project file found there.
TEST_F(Unpacking, AnInstallationPackageWithoutTopFolderIsUnpackedInPlace)
{
    const CString package = downloads + kAZName.c_str() + L"_7.zip";
    // Both entries sit at the root of the archive, so there is no top folder that could become the
    // project folder.
    ASSERT_TRUE(TestKit::WriteZip(os::text::ToUtf8(package),
                                  {{os::text::ToUtf8(kAZName.c_str()) + ".qva", "project"}, {"EngExp.hsf", "model"}}));
    CString path = package;
    const Ferry::DownProjXUnit record = Record(kAZName, L"安装预算");
    ASSERT_EQ(Ferry::UnpackDownload(&record, files, path), 1);
    // The same place as for a package with a top folder, so callers need not know which form was
    // downloaded.
    EXPECT_EQ(path, ProjectFolder(kAZName) + L"/" + kAZName.c_str() + L".qva");
    EXPECT_EQ(Bytes(path), "project");
    EXPECT_FALSE(os::PathExists(package));
    EXPECT_EQ(Bytes(root + L"hoops/" + kAZName.c_str() + L"_7.hsf"), "model");
}

// Rebar: the project file beside the project folder's name; a second download replaces it; a
// downloaded ".xkb" is the project already (by the file name's extension only).
TEST_F(Unpacking, RebarProjectsAndTheirSecondDownload)
{
    // Nothing is cleared between the rounds, so the second one meets the ".xkb" left by the first
    // and has to replace it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CString path = Download("gj/gj.kvx", kGJName);
        const Ferry::DownProjXUnit record = Record(kGJName, L"钢筋预算");
        ASSERT_EQ(Ferry::UnpackDownload(&record, files, path), 1);
        // The result is a file, "N7.xkb", where the other kinds give a folder "N7"; the check
        // below makes sure that no such folder remains.
        EXPECT_EQ(path, ProjectFolder(kGJName) + L".xkb");
        EXPECT_EQ(Bytes(path), Bytes(Fixture("gj/tree/") + kGJName.c_str() + L".xkb"));
        EXPECT_FALSE(os::PathExists(ProjectFolder(kGJName)));
    }
    const Ferry::DownProjXUnit record = Record(kGJName, L"钢筋预算");
    // Both files hold the same package bytes and lie in a folder with ".xkb" in its name. What
    // differs is the last extension: "A.xkb" is left alone, "A.xkb.kvx" is unpacked although
    // ".xkb" occurs in it.
    const struct {
        const wchar_t* name;
        bool unpacked;
    } names[] = {{L"A.xkb", false}, {L"A.xkb.kvx", true}};
    for (const auto& n : names) {
        SCOPED_TRACE(os::text::ToUtf8(n.name));
        os::CreateDirectory(downloads + L"x.xkb.d");
        CString path = downloads + L"x.xkb.d/" + n.name;
        ASSERT_TRUE(os::CopyFile(Fixture("gj/gj.kvx"), path, false));
        const CString before = path;
        ASSERT_EQ(Ferry::UnpackDownload(&record, files, path), 1);
        EXPECT_EQ(path != before, n.unpacked);
    }
}

// Cost 3D: the folder "<package>_info" replaces an older one, the package goes; other kinds stay
// as downloaded.
TEST_F(Unpacking, CostThreeDAndOtherKinds)
{
    CString path = Download("zj/zj.qvzj", L"造价");
    const CString package = path;
    ASSERT_TRUE(os::CreateDirectory(package + L"_info"));
    // A leftover that the new package does not contain: unpacking into the old folder instead of
    // replacing it would keep this file.
    ASSERT_TRUE(os::WriteFile(package + L"_info/old.txt", "old"));
    const Ferry::DownProjXUnit cost = Record(L"造价", L"造价工程", L"造价三维");
    ASSERT_EQ(Ferry::UnpackDownload(&cost, files, path), 1);
    // Here the result is the folder itself, not a project file in it.
    EXPECT_EQ(path, package + L"_info");
    EXPECT_FALSE(os::PathExists(path + L"/old.txt"));
    EXPECT_EQ(Bytes(path + L"/project.ys"), Bytes(Fixture("zj/tree/project.ys")));
    EXPECT_FALSE(os::PathExists(package));

    CString other = Download("gj/gj.kvx", kGJName);
    const CString before = other;
    // The same package that is unpacked for a rebar budget stays closed under this type, so the
    // record's type decides, not the extension. That counts as success with the path unchanged.
    const Ferry::DownProjXUnit record = Record(kGJName, L"钢筋下料");
    EXPECT_EQ(Ferry::UnpackDownload(&record, files, other), 1);
    EXPECT_EQ(other, before);
    EXPECT_TRUE(os::PathExists(other));
    EXPECT_EQ(Ferry::UnpackDownload(nullptr, files, other), 0);
}

// A package that cannot be unpacked (cut short, or with an entry that leads outside) keeps the
// previous project folder and the package, with the box; a cost 3D package too, without a box.
TEST_F(Unpacking, ABrokenPackageKeepsThePreviousCopy)
{
    CString good = Download("tj/tj.kvx", kTJName);
    const Ferry::DownProjXUnit record = Record(kTJName, L"土建预算");
    ASSERT_EQ(Ferry::UnpackDownload(&record, files, good), 1);
    // Read before the failing attempts, so that the project file can be compared with it after
    // each one.
    const std::string previous = Bytes(good);
    const std::string whole = Bytes(Fixture("tj/tj.kvx"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut short", whole.substr(0, whole.size() / 2)}, {"../x entry", Bytes(Fixture("escape.kvx"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = downloads + kTJName.c_str() + L"_7.kvx";
        // The first unpacking used up the package of this name, so each case writes its own broken
        // one in its place.
        ASSERT_TRUE(os::WriteFile(path, c.bytes));
        // The prompter has to exist before the call, to answer the warning box. AllAnswered() then
        // proves that the box was really shown.
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(kBroken, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        EXPECT_EQ(Ferry::UnpackDownload(&record, files, path), 0);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(os::PathExists(path));
        EXPECT_EQ(Bytes(good), previous);
        // Where "../x" would land depends on the folder unpacked into: from the download folder it
        // is the root, from a temporary folder inside it the download folder. Both are checked.
        EXPECT_FALSE(os::PathExists(root + L"x"));
        EXPECT_FALSE(os::PathExists(downloads + L"x"));
    }
    CString cost = downloads + L"造价_7.qvzj";
    ASSERT_TRUE(os::WriteFile(cost, whole.substr(0, 100)));
    ASSERT_TRUE(os::CreateDirectory(cost + L"_info"));
    const Ferry::DownProjXUnit record3D = Record(L"造价", L"造价工程", L"造价三维");
    // No box is expected here, and an empty Shown() confirms that none appeared.
    uikit::ScriptedPrompter silent;
    EXPECT_EQ(Ferry::UnpackDownload(&record3D, files, cost), 0);
    EXPECT_TRUE(silent.Shown().empty());
    // Spelled out instead of using the variable, which was passed by reference and could have been
    // changed by the call.
    EXPECT_TRUE(os::PathExists(downloads + L"造价_7.qvzj"));
    EXPECT_TRUE(os::IsDirectory(downloads + L"造价_7.qvzj_info"));
}

// One package at a time: an unpacking waits while another holds the unpack lock.
TEST_F(Unpacking, TwoFinishingAtOnceAreSerialised)
{
    CString path = Download("az/az.kvx", kAZName);
    const Ferry::DownProjXUnit record = Record(kAZName, L"安装预算");
    // Has to be the very name that UnpackDownload locks; with any other the second thread would
    // not wait and the test would fail.
    os::NamedLock other(Ferry::kUnpackLockName);
    ASSERT_TRUE(other.Acquire());
    std::atomic<bool> done{false};
    // The thread writes the path through the reference, so the test reads it again only after
    // join().
    std::thread second([&] {
        Ferry::UnpackDownload(&record, files, path);
        done = true;
    });
    // Gives the thread time to reach the lock. A thread that starts late cannot fail the test,
    // since the flag is false then too; it merely makes the check weaker.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(os::PathExists(downloads + kAZName.c_str() + L"_7.kvx"));
    // The release must come before join(): the thread waits for this lock, and joining first would
    // hang for ever.
    other.Release();
    second.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(path, ProjectFolder(kAZName) + L"/" + kAZName.c_str() + L".qva");
}

// Names that could leave the download folder are made plain names.
TEST(UnpackNames, NamesThatCouldLeaveTheFolderArePlainNames)
{
    // Each forbidden character becomes one underscore, so the six after the "c" give six. Names
    // made of dots alone are replaced dot by dot, while a dot inside a name stays. An empty name
    // stays empty, so this function does not supply a usable name for it.
    const struct {
        const wchar_t* name;
        const wchar_t* safe;
    } cases[] = {{L"A/B", L"A_B"},
                 {L"..", L"__"},
                 {L".", L"_"},
                 {L"a:b*c?\"<>|\\", L"a_b_c______"},
                 {L"办公楼.v2", L"办公楼.v2"},
                 {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(Ferry::SafeFileName(c.name), c.safe) << os::text::ToUtf8(c.name);
}
