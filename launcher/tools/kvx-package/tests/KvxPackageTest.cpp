/*
 * Runs the kvx-package program from KVX_BIN_DIR and checks what its client, delta and launcher
 * commands pack. The tests on made-up files lay out a small program folder under the fixture's
 * temp folder, run a command, unpack the zip and compare a map of names to bytes, so an extra file
 * fails as surely as a missing one. The tests on the build itself read its client-files.txt from
 * the parent of KVX_BIN_DIR, so the build's output must be there before they run.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "Archiver/FaceZip.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Replaces what the file held but leaves an existing file's permissions, so a test can set a mode
// once and rewrite the bytes later.
void Put(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode keeps each "\r\n" in the ini texts exactly as written, which the byte
    // comparisons need.
    std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest makes a new fixture object for each test, so no test sees another's temp folder.
class KvxPackage : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder to write in.
    void SetUp() override { ASSERT_TRUE(temp.Ok()); }
    TestKit::ProgramRun Run(const std::vector<std::string>& args) const
    {
        return TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/kvx-package", args, {});
    }
    // The names a package holds and each one's bytes.
    std::map<std::string, std::string> Unpacked(const std::string& package) const
    {
        // The stem drops only the last extension: "1.0.1.zip" unpacks to "out-1.0.1", a name the
        // permission check in the client test spells out.
        const std::string out = temp.Path() + "out-" + fs::path(package).stem().string();
        // Files of an earlier unpacking under the same name would otherwise show up as packed.
        fs::remove_all(out);
        // UnZip answers non-zero on success. EXPECT is used because an ASSERT cannot return from a
        // function that has a value to return.
        EXPECT_NE(PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(package), os::text::FromUtf8(out)), 0);
        std::map<std::string, std::string> files;
        // Only regular files enter the map, under names relative to the folder with forward
        // slashes; an empty folder in a package goes unnoticed.
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file()) files[fs::relative(e.path(), out).generic_string()] = TestKit::FileBytes(e.path());
        return files;
    }
    TestKit::TempFolder temp{"kvx-package"};
};

}  // namespace

TEST_F(KvxPackage, AClientPackageHoldsTheListedFilesWithItsVersionAndRunnablePrograms)
{
    const std::string bin = temp.Path() + "bin/";
    Put(bin + "KVXClient", "program");
    // Put makes a plain file, so the execute bit is added by hand; the check after unpacking shows
    // that the zip carried it.
    fs::permissions(bin + "KVXClient", fs::perms::owner_exec, fs::perm_options::add);
    Put(bin + "libA.so", "a");
    Put(bin + "ATests", "not listed");
    // Both version keys must change, the second keeping its "V": 3.2.0 becomes 1.0.1 and V3.2.0
    // becomes V1.0.1. The other lines and the line ends must come through untouched.
    Put(bin + "config/Product.ini",
        "[Product]\r\nCURVERSION_QX=3.2.0\r\nCURVERSIONWITHV_QX=V3.2.0\r\nProductID=10\r\n");
    // The list names config/ as a whole, yet the expected files leave this lock out.
    Put(bin + "config/UIAddin.test.lock", "");
    Put(bin + "common/rpttempl/a.grf", "grf");
    // A file copied from its source ships the source's bytes, whatever a run left in the program folder,
    // and so does each file a folder copied from a source folder has there.
    Put(bin + "Feedback/settings.ini", "written by a run");
    Put(temp.Path() + "src/settings.ini", "as shipped");
    // This file is in both the program folder and the source folder, so the source's bytes win;
    // Generated.xml below is only in the program folder and still ships.
    Put(bin + "server/config/ServUrl.ini", "written by a run");
    Put(bin + "server/config/Generated.xml", "generated");
    Put(temp.Path() + "src/server/ServUrl.ini", "as shipped");
    // A line is a file, a folder ending in "/", or either of them followed by a tab and the source
    // to take it from. No help/ folder is made here, so the run also shows that a listed folder
    // may be absent, unlike a listed file.
    Put(temp.Path() + "list.txt", "KVXClient\nlibA.so\nconfig/\ncommon/\nhelp/\nFeedback/settings.ini\t" + temp.Path() +
                                      "src/settings.ini\nserver/config/\t" + temp.Path() + "src/server\n");

    const TestKit::ProgramRun run = Run({"client", bin, temp.Path() + "list.txt", "1.0.1", temp.Path() + "1.0.1.zip"});
    ASSERT_TRUE(run.Succeeded()) << run.output;
    const auto files = Unpacked(temp.Path() + "1.0.1.zip");
    const std::map<std::string, std::string> expected = {
        {"KVXClient", "program"},
        {"libA.so", "a"},
        {"config/Product.ini", "[Product]\r\nCURVERSION_QX=1.0.1\r\nCURVERSIONWITHV_QX=V1.0.1\r\nProductID=10\r\n"},
        {"common/rpttempl/a.grf", "grf"},
        {"Feedback/settings.ini", "as shipped"},
        {"server/config/ServUrl.ini", "as shipped"},
        {"server/config/Generated.xml", "generated"}};
    EXPECT_EQ(files, expected);
    // The map holds bytes only, so the mode is read from the folder that Unpacked left behind.
    EXPECT_NE(fs::status(temp.Path() + "out-1.0.1/KVXClient").permissions() & fs::perms::owner_exec, fs::perms::none);

    // A listed file that is missing fails the package rather than leave it out.
    Put(temp.Path() + "bad.txt", "KVXClient\nlibGone.so\n");
    const TestKit::ProgramRun bad = Run({"client", bin, temp.Path() + "bad.txt", "1.0.1", temp.Path() + "bad.zip"});
    // Exit code 1 stands for a package that could not be made, with no zip left behind; 2, below,
    // for a command with arguments missing.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(fs::exists(temp.Path() + "bad.zip"));
    EXPECT_EQ(Run({"client", bin}).exitCode, 2);
    EXPECT_TRUE(Run({"--help"}).Succeeded());
}

TEST_F(KvxPackage, ADeltaHoldsWhatChangedOrCameNew)
{
    const std::string bin = temp.Path() + "bin/";
    Put(bin + "KVXClient", "program 1");
    Put(bin + "libA.so", "a");
    Put(bin + "libB.so", "b");
    Put(temp.Path() + "list.txt", "KVXClient\nlibA.so\nlibB.so\n");
    // The older package has to be made before the folder changes, since both versions come from
    // the same bin folder.
    ASSERT_TRUE(Run({"client", bin, temp.Path() + "list.txt", "1.0.0", temp.Path() + "1.0.0.zip"}).Succeeded());
    Put(bin + "KVXClient", "program 2");
    fs::permissions(bin + "libB.so", fs::perms::owner_exec, fs::perm_options::add);  // a mode counts too
    // A new file must be in the folder and in the list to reach the second package.
    Put(bin + "libC.so", "c");
    Put(temp.Path() + "list.txt", "KVXClient\nlibA.so\nlibB.so\nlibC.so\n");
    ASSERT_TRUE(Run({"client", bin, temp.Path() + "list.txt", "1.0.1", temp.Path() + "1.0.1.zip"}).Succeeded());

    const TestKit::ProgramRun run =
        Run({"delta", temp.Path() + "1.0.0.zip", temp.Path() + "1.0.1.zip", temp.Path() + "1.0.0-1.0.1.zip"});
    ASSERT_TRUE(run.Succeeded()) << run.output;
    // libA.so is the same in both packages and stays out. libB.so has its old bytes and comes in
    // by its mode alone, and libC.so is only in the newer package.
    const std::map<std::string, std::string> expected = {
        {"KVXClient", "program 2"}, {"libB.so", "b"}, {"libC.so", "c"}};
    EXPECT_EQ(Unpacked(temp.Path() + "1.0.0-1.0.1.zip"), expected);
    // A missing older package is an error, not an empty one against which everything would be new.
    EXPECT_EQ(Run({"delta", temp.Path() + "none.zip", temp.Path() + "1.0.1.zip", temp.Path() + "x.zip"}).exitCode, 1);
}

// A launcher package: the launcher folder's programs, libraries and shipped files with the new
// version in shellversion.ini; what a user's run wrote there stays out.
TEST_F(KvxPackage, ALauncherPackageHoldsTheShippedFilesWithItsVersion)
{
    const std::string shell = temp.Path() + "shell/";
    Put(shell + "KVXShell", "launcher");
    fs::permissions(shell + "KVXShell", fs::perms::owner_exec, fs::perm_options::add);
    Put(shell + "libNexus.so", "nexus");
    Put(shell + "skin/login.png", "png");
    Put(shell + "System/resources.cfg", "cfg");
    // Only the version value may change; the address section after it is compared byte for byte
    // too.
    Put(shell + "shconfig/shellversion.ini",
        "[shell option]\r\nversion=1.0.0\r\n[service address]\r\naddress=http://a\r\n");
    // Three of these lie in shconfig beside shellversion.ini, so packing that folder whole would
    // fail the test.
    for (const char* users : {"shconfig/shellcfg.ini", "shconfig/userloginfo.xml", "shconfig/KVXClientMng.xml",
                              "log/shell.log", "download/ClientDL.xml", "share/x.part", "KVXShell-process.test.lock"})
        Put(shell + users, "user's");
    // The link leads to a program that does ship, but the expected files hold no "link".
    fs::create_symlink(shell + "KVXShell", shell + "link");

    const TestKit::ProgramRun run = Run({"launcher", shell, "1.0.1", temp.Path() + "shell-1.0.1.zip"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto files = Unpacked(temp.Path() + "shell-1.0.1.zip");
    EXPECT_EQ(files, (std::map<std::string, std::string>{
                         {"KVXShell", "launcher"},
                         {"libNexus.so", "nexus"},
                         {"skin/login.png", "png"},
                         {"System/resources.cfg", "cfg"},
                         {"shconfig/shellversion.ini",
                          "[shell option]\r\nversion=1.0.1\r\n[service address]\r\naddress=http://a\r\n"},
                     }));
    // A launcher folder that does not exist gives exit code 1, as other failed packages do.
    EXPECT_EQ(Run({"launcher", temp.Path() + "nothing", "1.0.1", temp.Path() + "x.zip"}).exitCode, 1);
}

// The build's client list holds what an installed client needs to reach its services: the
// web-service core's add-in list and every add-in it names.
TEST(KvxClientFiles, TheListHoldsTheServiceCoreAndItsAddins)
{
    std::ifstream listFile(std::string(KVX_BIN_DIR) + "/../client-files.txt");
    ASSERT_TRUE(listFile);
    std::set<std::string> listed;
    // Only the name before the tab is kept. Without a tab, find gives npos and substr takes the
    // whole line.
    for (std::string line; std::getline(listFile, line);) listed.insert(line.substr(0, line.find('\t')));
    EXPECT_TRUE(listed.count("KVXClient"));
    EXPECT_TRUE(listed.count("ServiceCore.ini"));
    // The feedback tool the client starts from its own folder, with the screenshot program.
    for (const char* name :
         {"Feedback/Feedback", "Feedback/Glimpse", "Feedback/QuestionConfig.ini", "Feedback/res/close.bmp"})
        EXPECT_TRUE(listed.count(name)) << name;
    // The tool's files are listed one by one under their folder; the bare folder name must not be
    // an entry.
    EXPECT_FALSE(listed.count("Feedback"));
    std::ifstream core(std::string(KVX_BIN_DIR) + "/ServiceCore.ini");
    int addins = 0;
    for (std::string line; std::getline(core, line);) {
        const std::size_t dll = line.find(".dll=");
        // Blank lines, ";" comments and lines that name no add-in are passed over.
        if (line.empty() || line[0] == ';' || dll == std::string::npos) continue;
        // An entry "Foo.dll=1" gives "Foo", for which the list must hold Foo.so or libFoo.so.
        const std::string name = line.substr(0, dll);
        ++addins;
        EXPECT_TRUE(listed.count(name + ".so") || listed.count("lib" + name + ".so")) << name;
    }
    // Without this, a ServiceCore.ini that is missing or names no add-in would pass, as the loop
    // would check nothing.
    EXPECT_GT(addins, 0);
}

// The package the launcher installs, made from the build's list: every settings file the build copies
// from a source ships with the source's bytes (config/Product.ini with the package's version), and the
// program folder's copies are still the sources' (a test that wrote into the program folder fails here).
TEST_F(KvxPackage, TheBuildsPackageShipsTheSettingsFilesAsTheirSourcesHoldThem)
{
    const std::string list = std::string(KVX_BIN_DIR) + "/../client-files.txt";
    std::ifstream listFile(list);
    ASSERT_TRUE(listFile);
    std::map<std::string, std::string> sources;
    // Only lines with a tab have a source to compare with; the others are left out of the map.
    for (std::string line; std::getline(listFile, line);)
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
            sources[line.substr(0, tab)] = line.substr(tab + 1);
    // These names guard the loops below against a list that has lost its sources and would leave
    // little to compare.
    for (const char* shipped : {"config/setting.ini", "config/ClientUI.xml", "config/Product.ini"})
        EXPECT_TRUE(sources.count(shipped)) << shipped;
    const std::string package = temp.Path() + "client.zip";
    const TestKit::ProgramRun run = Run({"client", KVX_BIN_DIR, list, "9.8.7", package});
    ASSERT_TRUE(run.Succeeded()) << run.output;
    const auto files = Unpacked(package);
    // A folder copied from a source folder: each file of the source.
    for (const auto& [path, source] : std::map<std::string, std::string>(sources)) {
        if (path.back() != '/') continue;
        // The folder's entry gives way to one for each file: a source folder holding a/b.xml,
        // listed for server/config/, yields server/config/a/b.xml.
        sources.erase(path);
        for (const auto& e : fs::recursive_directory_iterator(source))
            if (e.is_regular_file())
                sources[path + fs::relative(e.path(), source).generic_string()] = e.path().string();
    }
    for (const char* copied : {"server/config/ServUrl.ini", "resources/icons/138.png", "common/QVIIFONT.TTF"})
        EXPECT_TRUE(sources.count(copied)) << copied;
    for (const auto& [path, source] : sources) {
        const std::string bytes = TestKit::FileBytes(source);
        const auto packed = files.find(path);
        // Fatal, because the iterator is dereferenced right after.
        ASSERT_NE(packed, files.end()) << path;
        // The packed copy carries the new version and cannot equal its source, so only the version
        // line is checked, and the program folder's copy is not compared.
        if (path == "config/Product.ini") {
            EXPECT_NE(packed->second.find("CURVERSION_QX=9.8.7\r\n"), std::string::npos);
            continue;
        }
        EXPECT_EQ(packed->second, bytes) << path << " differs from " << source;
        // The package may be right while the program folder is not, as the tool takes these bytes
        // from the source; hence a second comparison.
        EXPECT_EQ(TestKit::FileBytes(std::string(KVX_BIN_DIR) + "/" + path), bytes)
            << path << " in the program folder differs from " << source;
    }
}
