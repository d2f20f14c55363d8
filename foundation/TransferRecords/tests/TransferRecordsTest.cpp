// The transfer records byte for byte, as the other processes write and read them.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "TransferRecords/TransferRecords.h"
#include "TransferRecords/UploadTask.h"
#include "os/TextCodec.h"

using TextArchive::ArchiveError;
using TextArchive::LoadFromText;
using TextArchive::SaveToText;

namespace {

// The signature is a counted string, 22 being the length of "serialization::archive"; 9 is the
// library version that the reader checks.
const std::string kHeader = "22 serialization::archive 9";

// Expected strings are built from raw bytes, two for each unit, so the count written before them
// is half the byte length.
std::string U16(const std::wstring& s) { return os::text::ToUtf16Le(s); }

std::string ReadData(const char* name)
{
    // Binary mode keeps line feed bytes as they are. A file that can't be opened gives an empty
    // string, so the comparison in the test fails instead of the read.
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The codes are values shared between processes, so they are checked as plain numbers: a member
// inserted into the enum without its own value can't shift them unnoticed.
TEST(TransferRecords, MessageCodes)
{
    EXPECT_EQ(FERRY_MSG_DOWNLOAD_TASK, 7000);
    EXPECT_EQ(FERRY_MSG_UPLOAD_TASK, 7001);
    EXPECT_EQ(FERRY_MSG_UPLOAD_DONE, 7002);
    EXPECT_EQ(FERRY_MSG_OPEN_READY, 7003);
    EXPECT_EQ(FERRY_MSG_UPLOAD_EXTRACT, 7004);
    EXPECT_EQ(FERRY_MSG_UPLOAD_PAUSED, 7005);
    EXPECT_EQ(FERRY_MSG_UPLOAD_DELETED, 7006);
    EXPECT_EQ(FERRY_MSG_CLEAR_DOWNLOADS, 7009);
    EXPECT_EQ(FERRY_MSG_CLEAR_UPLOADS, 7010);
}

TEST(TransferRecords, ProjectToDropMatchesTheGoldenFile)
{
    // Mixed-case hex digits show that the MD5 text travels unchanged, without case folding.
    StULProject p;
    p.ProxyID = 12;
    p.MD5 = L"0123456789abcdef0123456789ABCDEF";
    std::string text;
    ASSERT_TRUE(SaveToText(p, text));
    EXPECT_EQ(text, ReadData("StULProject-12.bin"));

    StULProject back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.ProxyID, 12);
    EXPECT_EQ(back.MD5, p.MD5);
}

TEST(TransferRecords, AllStringsEmptyKeepTheTextPreambleAndTwoSpaces)
{
    // After the header come the record's tracking flag and version, DeptID, then the tracking flag
    // and version of CString, written only ahead of the first string. Seven empty strings follow,
    // each a count of 0 and its separator, which together with the next count's separator makes
    // two spaces.
    EXPECT_EQ(SaveToText(StDLOverParam()), kHeader + " 0 0 0 0 0 0  0  0  0  0  0  0 ");

    // Six zeros: two for the record, DeptID and ProxyID, and two for the CString class. The loop
    // adds the 19 strings.
    std::string ul = kHeader + " 0 0 0 0 0 0";
    for (int i = 0; i < 19; ++i) ul += " 0 ";
    EXPECT_EQ(SaveToText(StULInParam()), ul);

    // Eleven zeros: two for the record, seven numeric members including the double ProjSize, and
    // two for the CString class. Twelve strings follow.
    std::string over = kHeader + " 0 0 0 0 0 0 0 0 0 0 0";
    for (int i = 0; i < 12; ++i) over += " 0 ";
    EXPECT_EQ(SaveToText(StULOverParam()), over);

    // ProxyID is the single number between the two pairs of class information; ten strings follow.
    std::string extract = kHeader + " 0 0 0 0 0";
    for (int i = 0; i < 10; ++i) extract += " 0 ";
    EXPECT_EQ(SaveToText(StULExtractProj()), extract);

    StULOverParam back;
    // A stale value proves that loading an empty string overwrites the member instead of skipping
    // it.
    back.ProjName = L"stale";
    ASSERT_TRUE(LoadFromText(over, back));
    EXPECT_TRUE(back.ProjName.IsEmpty());
}

TEST(TransferRecords, DownloadTaskStartsUnpackingForTheQuantityClient)
{
    // The flag before the client type is 1 and the client type "qx"; version 1 of the record ends in the session
    // cookie, empty here.
    std::string members;
    // These are the twelve strings from ProjKey to HoopsDLPath. Next come Unpack as 1, and the
    // count 2 with the four bytes of "qx".
    for (int i = 0; i < 12; ++i) members += " 0 ";
    members += " 1 2 " + U16(L"qx");
    // The second number after the header is the record version, 1 here, which makes serialize
    // include the cookie; the last " 0 " is that empty cookie.
    EXPECT_EQ(SaveToText(StDLInParam()), kHeader + " 0 1 0 0 0" + members + " 0 ");

    // A version 0 record, without the cookie, is still read.
    StDLInParam old;
    // The default is already "qx", so it is emptied first; otherwise the check below would pass
    // even if the member were never read.
    old.ClientType.Empty();
    // With version 0 in the text, serialize stops after ClientType, so the text may end there
    // without a read error.
    ASSERT_TRUE(TextArchive::LoadFromText(kHeader + " 0 0 0 0 0" + members, old));
    EXPECT_EQ(old.ClientType, L"qx");
    EXPECT_TRUE(old.SessionCookie.IsEmpty());

    StDLInParam signedIn;
    signedIn.SessionCookie = L"KVXSESSIONID=0a1b";
    StDLInParam back;
    ASSERT_TRUE(TextArchive::LoadFromText(SaveToText(signedIn), back));
    EXPECT_EQ(back.SessionCookie, L"KVXSESSIONID=0a1b");
}

TEST(TransferRecords, TextEndsAtItsFirstNul)
{
    StULProject p;
    p.ProxyID = 3;
    // The explicit length 5 keeps the NUL inside the wstring; a bare literal would already end at
    // "ab". The saved count is 2, so "cd" does not travel.
    p.MD5 = CString(std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(SaveToText(p), kHeader + " 0 0 3 0 0 2 " + U16(L"ab"));
}

TEST(TransferRecords, UnitsHoldingSpaceAndLineFeedBytesReadBack)
{
    // U+0A20 is the bytes 20 0A, U+200A the bytes 0A 20: a reader that split at white space would
    // lose them.
    StDLOverParam d;
    // A negative number covers the sign, which must survive as part of the token.
    d.DeptID = -5;
    d.ProjKey = L"4711";
    // Six units: the two special ones, a space, two Chinese characters and a line feed. In bytes
    // it starts 20 0A 0A 20 20 00, so only the count can tell where the string ends.
    d.ProjName = L"\u0A20\u200A 工程\n";
    d.GUID = L"\u200A";
    d.FilePath = L"/home/用户/下载/a b.kvx";
    d.ProjType = L"土建预算";
    d.DLType = L"打开工程";
    const std::string text = SaveToText(d);
    // The empty MD5 accounts for the two spaces before 19: one closes its zero count, the other
    // precedes the next count. 19 counts the units of the path, not its UTF-8 bytes.
    EXPECT_EQ(text, kHeader + " 0 0 -5 0 0 4 " + U16(d.ProjKey) + " 6 " + U16(d.ProjName) + " 1 " + U16(d.GUID) +
                        " 0  19 " + U16(d.FilePath) + " 4 " + U16(d.ProjType) + " 4 " + U16(d.DLType));

    StDLOverParam back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.DeptID, -5);
    EXPECT_EQ(back.ProjKey, d.ProjKey);
    EXPECT_EQ(back.ProjName, d.ProjName);
    EXPECT_EQ(back.GUID, d.GUID);
    EXPECT_TRUE(back.MD5.IsEmpty());
    EXPECT_EQ(back.FilePath, d.FilePath);
    EXPECT_EQ(back.ProjType, d.ProjType);
    EXPECT_EQ(back.DLType, d.DLType);
}

TEST(TransferRecords, ProjectSizeIsWrittenAsItsTenDigits)
{
    StULOverParam o;
    o.ProjID = 101;
    o.DeptID = 7;
    o.ProxyID = 55;
    o.Status = 2;
    // ProjSize is a double, yet the largest 32-bit signed integer must appear as plain digits,
    // with no exponent or decimal point.
    o.ProjSize = 2147483647;
    o.ZJCount = 9;
    o.ProjName = L"住宅楼";
    o.FilePath = L"/p/住宅楼.kvx";
    o.ProjAttr = L"ProjAttr$$1";
    // After the sizes and counts, the 0 following 9 is Reserved1, the next two are the CString
    // class information, and 3 is the length of ProjName.
    std::string expected = kHeader + " 0 0 101 7 55 2 2147483647 9 0 0 0 3 " + U16(o.ProjName);
    // The nine empty strings run from GUID to Reserved3.
    for (int i = 0; i < 9; ++i) expected += " 0 ";
    expected += " 10 " + U16(o.FilePath) + " 11 " + U16(o.ProjAttr);
    const std::string text = SaveToText(o);
    EXPECT_EQ(text, expected);

    StULOverParam back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.ProjSize, 2147483647.0);
    EXPECT_EQ(back.ZJCount, 9);
    EXPECT_EQ(back.ProjAttr, o.ProjAttr);
}

TEST(TransferRecords, UploadTaskReadsBackEveryMember)
{
    StULInParam u;
    u.DeptID = 3;
    u.ProxyID = 88;
    // This list and the one after loading must name the members in the same order, because they
    // are compared by index.
    CString* texts[] = {&u.MD5,      &u.GUID,      &u.CreateDate,  &u.FilePath, &u.ProjTitle,
                        &u.ProjName, &u.ProjType,  &u.Desc,        &u.UsrName,  &u.EPID,
                        &u.ServUrl,  &u.LocalPath, &u.ProjVersion, &u.UUID,     &u.Password,
                        &u.QXUrl,    &u.DeptName,  &u.ClientType,  &u.ProjAttr};
    int n = 0;
    // Each member gets its own text, from 值1 to 值19, so a value landing in the wrong member, or
    // one left out of serialize, shows up.
    for (CString* t : texts) t->Format(L"值%d", ++n);
    const std::string text = SaveToText(u);

    StULInParam back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.DeptID, 3);
    EXPECT_EQ(back.ProxyID, 88);
    const CString* got[] = {&back.MD5,      &back.GUID,      &back.CreateDate,  &back.FilePath, &back.ProjTitle,
                            &back.ProjName, &back.ProjType,  &back.Desc,        &back.UsrName,  &back.EPID,
                            &back.ServUrl,  &back.LocalPath, &back.ProjVersion, &back.UUID,     &back.Password,
                            &back.QXUrl,    &back.DeptName,  &back.ClientType,  &back.ProjAttr};
    for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(*got[i], *texts[i]) << i;
}

// Every member of the request and of its sender lands in its own member of the task: the data
// layer's and the local store's hand-offs both make their tasks here.
TEST(TransferRecords, UploadTaskTakesEachMemberOfTheRequestAndTheSender)
{
    UploadRequest request;
    request.DeptID = 7;
    request.ProxyID = 11;
    request.DeptName = L"一部";
    request.MD5 = L"md5";
    request.GUID = L"guid";
    request.CreateDate = L"2026-12-31 10:00:00";
    request.FilePath = L"/p/a.kvx";
    request.ProjName = L"name";
    request.ProjTitle = L"title";
    request.ProjType = L"tozj";
    request.Desc = L"desc";
    request.ProjVersion = L"9.0";
    request.UUID = L"uuid";
    // Filled on purpose: the table below expects an empty ProjAttr, since MakeUploadTask does not
    // copy it.
    request.ProjAttr = L"attr";
    // Aggregate initialization goes by position, so the texts must follow the declaration order of
    // UploadSender.
    UploadSender sender{L"user", L"ep", L"secret", L"http://m", L"http://s", L"/home/u/data/"};
    const StULInParam task = MakeUploadTask(request, sender);
    EXPECT_EQ(task.DeptID, 7);
    EXPECT_EQ(task.ProxyID, 11);
    // The pairs hold references into task, which outlives them; the string literals are the
    // expected values.
    const std::pair<const CString&, const wchar_t*> texts[] = {
        {task.DeptName, L"一部"},
        {task.MD5, L"md5"},
        {task.GUID, L"guid"},
        {task.CreateDate, L"2026-12-31 10:00:00"},
        {task.FilePath, L"/p/a.kvx"},
        {task.ProjName, L"name"},
        {task.ProjTitle, L"title"},
        {task.ProjType, L"tozj"},
        {task.Desc, L"desc"},
        {task.ProjVersion, L"9.0"},
        {task.UUID, L"uuid"},
        {task.UsrName, L"user"},
        {task.EPID, L"ep"},
        {task.Password, L"secret"},
        {task.ServUrl, L"http://m"},
        {task.QXUrl, L"http://s"},
        {task.LocalPath, L"/home/u/data/"},
        {task.ClientType, L"qx"},
        {task.ProjAttr, L""},
    };
    for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, CString(expected));
}

TEST(TransferRecords, ForeignTextsAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // The rest of a valid record after ProxyID: CString class information, the count 2 and four
    // bytes. Cases sharing this tail differ from a readable text only in their header.
    const std::string md5 = " 0 0 2 " + U16(L"ab");
    // In the fourth case 14 is the true length of "serialization:", so the count is consistent and
    // the text itself is what differs. The last case announces 32 units, which is 64 bytes, but
    // supplies two.
    const Case cases[] = {
        {"empty payload", ""},
        {"library version 10", "22 serialization::archive 10 0 0 12" + md5},
        {"another signature", "22 serialization::archivX 9 0 0 12" + md5},
        {"another signature length", "14 serialization: 9 0 0 12" + md5},
        {"cut short", "22 serialization::archive 9 0 0 12 0 0 32 ab"},
    };
    for (const Case& c : cases) {
        // Record and error are new for each case, so an earlier failure can't satisfy the checks
        // of a later one.
        StULProject p;
        ArchiveError error;
        EXPECT_FALSE(LoadFromText(c.text, p, &error)) << c.what;
        EXPECT_NE(error.code, 0) << c.what;
        EXPECT_FALSE(error.message.empty()) << c.what;
    }
    // The version this system writes reads.
    StULProject p;
    // The same text as the version 10 case except for the 9, which shows that the version number
    // alone caused that refusal.
    EXPECT_TRUE(LoadFromText("22 serialization::archive 9 0 0 12" + md5, p));
    EXPECT_EQ(p.MD5, L"ab");
}

}  // namespace
