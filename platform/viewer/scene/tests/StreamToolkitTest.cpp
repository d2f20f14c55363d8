#include <gtest/gtest.h>

#include <cstring>

#include "SceneKit/SceneFile.h"
#include "SceneKit/StreamToolkit.h"

using namespace scene;

namespace {

// A handler with a record of its own, as a program derives one.
class PairHandler : public TK_User_Data {
public:
    int32_t a = 0, b = 0;
    TK_Status Read(BStreamFileToolkit& tk) override
    {
        return tk.GetData(&a, 4) == TK_Normal ? tk.GetData(&b, 4) : TK_Error;
    }
    TK_Status Write(BStreamFileToolkit& tk) override
    {
        tk.PutData(&a, 4);
        return tk.PutData(&b, 4);
    }
};

}  // namespace

TEST(StreamToolkit, ARecordGoesThroughTheSceneFile)
{
    Scene s;
    PairHandler out;
    out.a = 7, out.b = -3;
    ASSERT_EQ(WriteUserData(out, s), TK_Normal);
    Scene back;
    const std::vector<uint8_t> bytes = WriteScene(s);
    ASSERT_EQ(ReadScene(bytes.data(), bytes.size(), back), kLoaded);
    PairHandler in;
    ASSERT_EQ(ReadUserData(back, in), TK_Normal);
    EXPECT_EQ(in.a, 7);
    EXPECT_EQ(in.b, -3);

    // Too few bytes for the record: an error, and the handler reads nothing past the chunk.
    back.userData.resize(6);
    PairHandler cut;
    EXPECT_EQ(ReadUserData(back, cut), TK_Error);
    EXPECT_EQ(cut.b, 0);

    // The plain handler keeps the bytes as they are.
    TK_User_Data plain;
    EXPECT_EQ(ReadUserData(back, plain), TK_Normal);
    EXPECT_EQ(plain.Bytes(), back.userData);
    std::unique_ptr<TK_User_Data> made(new PairHandler);
    EXPECT_NE(made, nullptr);
}
