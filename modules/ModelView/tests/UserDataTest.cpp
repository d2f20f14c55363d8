/*
 * Checks the UserData record's defaults and copies, its way through a model file and back, and the
 * reading of whole files. The round trip writes the record into a scene, saves it and loads it
 * through a view with a reader attached. A shortened record and a missing file then show that
 * failures leave the caller's data alone.
 */
#include <gtest/gtest.h>

#include "ModelView/UserData.h"
#include "ModelViewTestKit.h"
#include "TestKit/TempFolder.h"

struct HsfBinOperAccess {
    static bool StreamToString(std::ifstream& in, std::string& out) { return CHsfBinOper::streamToString(in, out); }
};

TEST(UserData, DefaultsAndCopies)
{
    UserData d;
    EXPECT_EQ(d.size, 112);
    EXPECT_EQ(d.version, -1);
    EXPECT_FALSE(d.IsVersionValid());
    EXPECT_TRUE(d.text1.empty() && d.text2.empty() && d.text3.empty());
    EXPECT_EQ(d.number1, -1);
    EXPECT_EQ(d.number2, -1);
    EXPECT_EQ(d.real, 0.0);
    // A stored size that differs from GetSize shows that copying carries the field over and does
    // not work it out again.
    d.size = 5;
    d.version = 3;
    d.text2 = "二层";
    const UserData copy(d);
    UserData assigned;
    assigned = d;
    // Runs the same checks on the copy-constructed and the assigned record.
    for (const UserData* u : {&copy, static_cast<const UserData*>(&assigned)}) {
        EXPECT_EQ(u->size, 5);
        EXPECT_EQ(u->GetSize(), 112);
        EXPECT_TRUE(u->IsVersionValid());
        EXPECT_EQ(u->text2, "二层");
    }
}

TEST(UserData, ThroughTheModelFile)
{
    UserData out;
    out.version = 7;
    out.text1 = "EngExp";
    out.number1 = 42;
    out.triple[0] = 9;
    out.text3 = "三";
    out.real = 2.5;
    scene::Scene s = MakeSmallScene();
    TK_My_UserDataToHsf writer(out);
    ASSERT_EQ(scene::WriteUserData(writer, s), scene::TK_Normal);
    // Write leaves stage 2 and Read leaves stage 1.
    EXPECT_EQ(writer.GetStage(), 2);
    const std::string path = TestKit::ProgramTempFolder() + "/UserDataTest.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(s, path));

    TestView view;
    UserData in;
    bool done = false;
    TK_My_UserDataToHsf reader(in, &done);
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(path), reader), QVIMViewer::View::ELoadHsf_Success);
    EXPECT_TRUE(done);
    EXPECT_EQ(reader.GetStage(), 1);
    EXPECT_EQ(in.version, 7);
    EXPECT_EQ(in.text1, "EngExp");
    EXPECT_EQ(in.number1, 42);
    EXPECT_EQ(in.triple[0], 9);
    EXPECT_EQ(in.text3, "三");
    EXPECT_EQ(in.real, 2.5);

    // A record cut short is an error and the caller's record stays as it was.
    s.userData.resize(s.userData.size() - 3);
    // The last field is an 8-byte double, so 5 of its bytes remain and GetF64 fails after the
    // earlier fields were read. The version still being invalid proves that no partial record was
    // copied.
    UserData cut;
    TK_My_UserDataToHsf cutReader(cut);
    EXPECT_EQ(scene::ReadUserData(s, cutReader), scene::TK_Error);
    EXPECT_FALSE(cut.IsVersionValid());
}

TEST(HsfBinOper, StreamToString)
{
    const std::string empty = TestKit::ProgramTempFolder() + "/HsfBinOperEmpty.bin";
    std::ofstream(empty).close();
    std::ifstream e(empty, std::ios::binary);
    // Old content shows that an empty file replaces the string.
    std::string out = "old";
    EXPECT_TRUE(HsfBinOperAccess::StreamToString(e, out));
    EXPECT_TRUE(out.empty());

    const std::string full = TestKit::ProgramTempFolder() + "/HsfBinOperFull.bin";
    // The explicit length 5 keeps the zero byte and what follows; a plain literal would end at
    // "ab".
    std::ofstream(full, std::ios::binary) << std::string("ab\0cd", 5);
    std::ifstream f(full, std::ios::binary);
    EXPECT_TRUE(HsfBinOperAccess::StreamToString(f, out));
    EXPECT_EQ(out, std::string("ab\0cd", 5));

    std::ifstream missing(TestKit::ProgramTempFolder() + "/HsfBinOperMissing.bin");
    // The stream failed to open, so the string must survive untouched.
    out = "kept";
    EXPECT_FALSE(HsfBinOperAccess::StreamToString(missing, out));
    EXPECT_EQ(out, "kept");
}
