#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "os/TextCodec.h"

using namespace PROC_COMM;

namespace {

// A wide text as the archive writes it: its UTF-16 unit count, a blank, its UTF-16LE bytes.
std::string W(const wchar_t* text)
{
    return std::to_string(os::text::Utf16Length(text)) + " " + os::text::ToUtf16Le(text);
}

const std::string kHeader = "22 serialization::archive 9 ";

// Texts whose UTF-16LE bytes hold 0x00 ("A" is 41 00), 0x0A (U+0A0A, "\n") and 0x20 (U+2020, " "),
// and Chinese.
const wchar_t* const kAwkward[] = {L"A\n B", L"\u0A0A\u2020\u0100", L"工程 处理\n完成", L""};

}  // namespace

TEST(ProcCommWire, StopFrameIsFiftySevenBytes)
{
    Comm_Env env;
    env.strType = CT_Stop;
    std::string body;
    ASSERT_TRUE(TextArchive::SaveToText(env, body));
    EXPECT_EQ(body, kHeader + "0 0 0 0 " + W(L"Stop") + " 0 ");
    const std::string frame = Crunch::wire::BuildFrame(body);
    ASSERT_EQ(frame.size(), 57u);
    EXPECT_EQ(frame.substr(0, 8), std::string("\x0A\x0B\x0C\x0D\x31\x00\x00\x00", 8));

    // Every message without content ends with the content length 0 and one blank.
    for (const wchar_t* type : {CT_Query_CurStatus, CT_End}) {
        env.strType = type;
        ASSERT_TRUE(TextArchive::SaveToText(env, body));
        EXPECT_EQ(body, kHeader + "0 0 0 0 " + W(type) + " 0 ");
    }
}

TEST(ProcCommWire, ClassPreambleComesOncePerArchive)
{
    // The record's "0 0" and the wide text class's "0 0" before its first text only.
    Ret_ProcStatus status{7, L"KEY", L"预处理开始"};
    EXPECT_EQ(TextArchive::SaveToText(status), kHeader + "0 0 7 0 0 " + W(L"KEY") + " " + W(L"预处理开始"));

    // Disp_Block: the four server texts as four fields (no collection count), enums as numbers.
    Disp_Block block;
    block.nProjId = 12;
    block.eStage = STAGE_BLOCK;
    block.eDiscipline = DISCIPLINE_TJ;
    block.strProjKey = L"K";
    block.strBlockKey = L"1.block";
    block.strPubFilesDir = L"/w/pubfiles";
    block.Server(1) = L"s1";
    block.Server(2) = L"s2";
    block.Server(3) = L"s3";
    block.Server(4) = L"s4";
    block.strBlockData = "data";
    EXPECT_EQ(TextArchive::SaveToText(block), kHeader + "0 0 12 2 1 0 0 " + W(L"K") + " " + W(L"1.block") + " " +
                                                  W(L"/w/pubfiles") + " " + W(L"s4") + " " + W(L"s2") + " " + W(L"s3") +
                                                  " " + W(L"s1") + " 4 data");
    // The modules get the texts as four consecutive values in that order.
    const CString* servers = &block.arrServer[0];
    EXPECT_EQ(servers[0], L"s4");
    EXPECT_EQ(servers[3], L"s1");

    Disp_PreProc pre;
    pre.strServer1 = L"s1";
    pre.strServer2 = L"s2";
    pre.strServer3 = L"s3";
    pre.strServer4 = L"s4";
    EXPECT_EQ(TextArchive::SaveToText(pre), kHeader + "0 0 0 0 0 0 " + W(L"") + " " + W(L"") + " " + W(L"s2") + " " +
                                                W(L"s3") + " " + W(L"s4") + " " + W(L"s1"));
}

TEST(ProcCommWire, EveryRecordRoundTrips)
{
    // Each case saves a record filled with one awkward text (and numbers), loads it back, and
    // saves the loaded record again: the two archives must be the same bytes, and the text whole.
    struct Case {
        const char* record;
        std::function<bool(const CString& text, std::string& archive, CString& back, std::string& again)> run;
    };
    auto trip = [](auto record, auto field) {
        return [record, field](const CString& text, std::string& archive, CString& back, std::string& again) mutable {
            field(record) = text;
            if (!TextArchive::SaveToText(record, archive)) return false;
            decltype(record) loaded;
            if (!TextArchive::LoadFromText(archive, loaded)) return false;
            back = field(loaded);
            return TextArchive::SaveToText(loaded, again);
        };
    };
    Comm_Env env{L"Ret_Result", std::string("bytes\0\n ", 8)};
    Disp_PreProc pre{42, DISCIPLINE_REVIT, L"/p/Project.qvim", L"MD5", L"admin", L"pw", L"1001", L"http://h/"};
    Disp_Block block;
    block.nProjId = 9;
    block.eStage = STAGE_COMMON;
    block.eDiscipline = DISCIPLINE_AZ;
    block.strBlockKey = L"input.pubdata";
    block.arrServer = {L"a", L"b", L"c", L"d"};
    block.strBlockData = std::string("\0\x0A\x20", 3);
    Ret_CurStatus cur{3, L"KEY", STAGE_PREPROCESS, S_RUN};
    Ret_ProcStatus proc{3, L"KEY", L"info"};
    tagProcessRet ret;
    ret.nRet = PROCESS_R_FAILED;
    ret.eStage = STAGE_BLOCK;
    ret.nProjId = 5;
    ret.strResult = std::string(3000, '\0');
    ret.strErrorCode = L"07050001";
    ret.nExtValue = -1;
    ret.strExtValue3 = L"x";

    const Case cases[] = {
        {"Comm_Env", trip(env, [](auto& r) -> CString& { return r.strType; })},
        {"Disp_PreProc", trip(pre, [](auto& r) -> CString& { return r.strServer3; })},
        {"Disp_Block", trip(block, [](auto& r) -> CString& { return r.arrServer[2]; })},
        {"Ret_CurStatus", trip(cur, [](auto& r) -> CString& { return r.strProjKey; })},
        {"Ret_ProcStatus", trip(proc, [](auto& r) -> CString& { return r.strInfo; })},
        {"tagProcessRet", trip(ret, [](auto& r) -> CString& { return r.strErrorText; })},
    };
    for (const Case& c : cases) {
        for (const wchar_t* text : kAwkward) {
            std::string archive, again;
            CString back;
            ASSERT_TRUE(c.run(text, archive, back, again)) << c.record;
            EXPECT_EQ(back, text) << c.record;
            EXPECT_EQ(again, archive) << c.record;
        }
    }
}

TEST(ProcCommWire, LoadsRefuseEmptyAndForeignTexts)
{
    const std::string good = TextArchive::SaveToText(Ret_ProcStatus{1, L"K", L"i"});
    std::string newer = good;
    newer.replace(kHeader.size() - 2, 1, "10");
    // Empty (refused before anything is read), another signature, a newer library version.
    const std::string texts[] = {"", "22 serialization::archivX 9 0 0 1 0 0 1 K", newer};
    for (const std::string& text : texts) {
        Comm_Env env;
        Disp_PreProc pre;
        Disp_Block block;
        Ret_CurStatus cur;
        Ret_ProcStatus proc;
        tagProcessRet ret;
        TextArchive::ArchiveError error;
        EXPECT_FALSE(TextArchive::LoadFromText(text, env, &error)) << text;
        EXPECT_FALSE(TextArchive::LoadFromText(text, pre, &error)) << text;
        EXPECT_FALSE(TextArchive::LoadFromText(text, block, &error)) << text;
        EXPECT_FALSE(TextArchive::LoadFromText(text, cur, &error)) << text;
        EXPECT_FALSE(TextArchive::LoadFromText(text, proc, &error)) << text;
        EXPECT_FALSE(TextArchive::LoadFromText(text, ret, &error)) << text;
    }
    Ret_ProcStatus cut;
    EXPECT_FALSE(TextArchive::LoadFromText(good.substr(0, good.size() - 3), cut));
    // An older library version is read.
    std::string older = good;
    older.replace(kHeader.size() - 2, 1, "8");
    Ret_ProcStatus proc;
    EXPECT_TRUE(TextArchive::LoadFromText(older, proc));
    EXPECT_EQ(proc.strInfo, L"i");
}
