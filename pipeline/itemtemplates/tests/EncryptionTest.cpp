#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BlockCipher.h"
#include "ItemTemplates/EncryptionDecryption.h"
#include "TemplateKeys.h"
#include "TemplateTestSupport.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace EncryptionDecryption;
using namespace itemtemplates::test;

namespace {

struct Cipher {
    int type;
    std::string key1;
    std::string key2;
    size_t block;
};

const Cipher kCiphers[] = {
    {TYPE_DES, "8bytekey", "", 8},
    {TYPE_3DES, "firstkey", "seconkey", 8},
    {TYPE_AES, "sixteen-byte-key", "", 16},
    {TYPE_AES, "twenty-four-byte-key-abc", "", 16},
    {TYPE_AES, "thirty-two-byte-key-abcdefghijkl", "", 16},
};

// H: 56 + the stored key in 16-byte blocks + the test block.
size_t HeadSize(int mode, const Cipher& c)
{
    size_t stored = 0;
    if (mode == MODE_SELF_DRY) stored = c.type == TYPE_3DES ? 16 : c.key1.size();
    return 56 + 16 * ((stored + 15) / 16) + c.block;
}

class EncryptionTest : public ::testing::Test {
protected:
    TestKit::TempFolder dir{"itemtpl-enc"};
    std::unique_ptr<IEncryptionDecryption> service{CEncryptionFactory::CreateInterfacePtr()};
    std::string P(const std::string& name) const { return dir.Path() + name; }
};

TEST_F(EncryptionTest, EveryModeAndCipherRoundTripsFilesTextsAndInPlace)
{
    const std::string contents[] = {"", "ten bytes!", "sixteen bytes!!!"};
    for (int mode : {MODE_SELF_DRY, MODE_USER_PRI, MODE_FOLL_PRJ}) {
        for (const Cipher& c : kCiphers) {
            for (const std::string& content : contents) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " type " << c.type << " key " << c.key1.size()
                                                << " bytes " << content.size());
                service->SetProjectGUID(W(kGuid));
                const tagEncryptInfo info =
                    mode == MODE_FOLL_PRJ ? Info(mode, c.type) : Info(mode, c.type, c.key1, c.key2);
                const tagEncryptInfo decryptWith = mode == MODE_SELF_DRY ? Info(mode, c.type) : info;
                CString error;
                Write(P("plain.xml"), content);

                ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), info, W(P("coded.bin")), error, false)) << error;
                const std::string coded = Read(P("coded.bin"));
                const size_t head = mode == MODE_FOLL_PRJ && c.type == TYPE_AES ? 72 : HeadSize(mode, c);
                ASSERT_EQ(coded.size(), head + 4 + (content.size() + c.block - 1) / c.block * c.block);
                EXPECT_EQ(Int32At(coded, 0), 1);
                EXPECT_EQ(static_cast<size_t>(Int32At(coded, head)), content.size());

                ASSERT_TRUE(service->DecryptFile(W(P("coded.bin")), decryptWith, W(P("back.xml")), error, false))
                    << error;
                EXPECT_EQ(Read(P("back.xml")), content);

                wchar_t* text = nullptr;
                int length = -1;
                const CString wide = os::FromNativePath(content);
                ASSERT_TRUE(
                    service->EncryptTextToFile(wide, static_cast<int>(content.size()), info, W(P("text.bin")), error))
                    << error;
                ASSERT_TRUE(service->DecryptFileToText(W(P("text.bin")), decryptWith, text, length, error)) << error;
                EXPECT_EQ(CString(text), wide);
                EXPECT_EQ(static_cast<size_t>(length), content.size());
                delete[] text;

                ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), info, W(P("plain.xml")), error, true)) << error;
                EXPECT_EQ(Read(P("plain.xml")).size(), coded.size());
                ASSERT_TRUE(service->DecryptFile(W(P("plain.xml")), decryptWith, W(P("plain.xml")), error, true))
                    << error;
                EXPECT_EQ(Read(P("plain.xml")), content);
                EXPECT_FALSE(os::PathExists(W(P("CodeTemp100"))));

                tagEncryptInfo found = Info(0, 0, "garbage");
                ASSERT_TRUE(service->GetEncryptInfo(W(P("coded.bin")), found, error)) << error;
                EXPECT_EQ(found.nMode, mode);
                EXPECT_EQ(found.nType, c.type);
                EXPECT_EQ(found.nKeyLen1, 0);
                EXPECT_EQ(found.szKey1[0], 0);
            }
        }
    }
}

// A text is encrypted in the local code page (GBK), its first `byteCount` bytes only.
TEST_F(EncryptionTest, ATextIsStoredInTheLocalCodePage)
{
    const CString text = L"土建 wall";
    const std::string gbk = os::text::ToGbk(text);
    const tagEncryptInfo info = Info(MODE_USER_PRI, TYPE_DES, "8bytekey");
    for (const size_t count : {gbk.size(), size_t{4}}) {
        SCOPED_TRACE(count);
        CString error;
        ASSERT_TRUE(service->EncryptTextToFile(text, static_cast<int>(count), info, W(P("text.bin")), error)) << error;
        ASSERT_TRUE(service->DecryptFile(W(P("text.bin")), info, W(P("back.txt")), error, false)) << error;
        EXPECT_EQ(Read(P("back.txt")), gbk.substr(0, count));
    }
}

TEST_F(EncryptionTest, HeaderSizesFollowTheStoredKey)
{
    struct Case {
        int mode;
        Cipher cipher;
        size_t head;
    } cases[] = {
        {MODE_USER_PRI, kCiphers[2], 72},
        {MODE_SELF_DRY, kCiphers[1], 80},
        {MODE_SELF_DRY, kCiphers[4], 104},
    };
    for (const Case& c : cases) {
        CString error;
        Write(P("plain.xml"), "0123456789");
        ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(c.mode, c.cipher.type, c.cipher.key1, c.cipher.key2),
                                         W(P("coded.bin")), error, false));
        const std::string coded = Read(P("coded.bin"));
        EXPECT_EQ(Int32At(coded, static_cast<size_t>(c.head)), 10) << c.head;
        EXPECT_EQ(coded.size(), c.head + 4 + 16);
    }
}

TEST_F(EncryptionTest, ProjectKeyFollowsTheSecondsAndTheProject)
{
    // Two clocks whose seconds end in different digits start their keys at different places of the
    // GUID; both open with the project's GUID and neither with another project's.
    const std::time_t clocks[] = {1790000003, 1790000058};
    std::string files[2];
    for (int i = 0; i < 2; ++i) {
        FixedHeadClock clock(clocks[i]);
        service->SetProjectGUID(W(kGuid));
        CString error;
        Write(P("plain.xml"), "<Template Mode=\"1\"/>");
        ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(MODE_FOLL_PRJ, TYPE_3DES),
                                         W(P("f" + std::to_string(i))), error, false));
        files[i] = Read(P("f" + std::to_string(i)));
        wchar_t* text = nullptr;
        int length = 0;
        ASSERT_TRUE(service->DecryptFileToText(W(P("f" + std::to_string(i))), Info(MODE_FOLL_PRJ, TYPE_3DES), text,
                                               length, error))
            << error;
        EXPECT_EQ(CString(text), CString(L"<Template Mode=\"1\"/>"));
        delete[] text;
        service->SetProjectGUID(L"00000000-0000-0000-0000-000000000000");
        EXPECT_FALSE(service->DecryptFile(W(P("f" + std::to_string(i))), Info(MODE_FOLL_PRJ, TYPE_3DES), W(P("x")),
                                          error, false));
        EXPECT_EQ(error, CString(L"当前文件不是使用这个工程作为密钥产生的"));
    }
    EXPECT_NE(files[0].substr(76), files[1].substr(76));
}

TEST_F(EncryptionTest, FixedClockWritesTheSameBytes)
{
    FixedHeadClock clock(1790000000);
    service->SetProjectGUID(W(kGuid));
    CString error;
    Write(P("plain.xml"), "same");
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(MODE_FOLL_PRJ, TYPE_AES), W(P("a")), error, false));
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(MODE_FOLL_PRJ, TYPE_AES), W(P("b")), error, false));
    EXPECT_EQ(Read(P("a")), Read(P("b")));
}

TEST_F(EncryptionTest, ProjectFolderWithOrWithoutSeparatorFindsHashIni)
{
    os::CreateDirectory(W(P("proj")));
    Write(P("proj/hash.ini"), std::string("[Eigenvalue]\r\nGUID=") + kGuid + "\r\n");
    CString error;
    Write(P("plain.xml"), "x");
    service->SetProjectPath(W(P("proj")));
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(MODE_FOLL_PRJ, TYPE_AES), W(P("c")), error, false))
        << error;
    service->SetProjectPath(W(P("proj/")));
    EXPECT_TRUE(service->DecryptFile(W(P("c")), Info(MODE_FOLL_PRJ, TYPE_AES), W(P("d")), error, false)) << error;
    service->SetProjectGUID(W(kGuid));
    EXPECT_TRUE(service->DecryptFile(W(P("c")), Info(MODE_FOLL_PRJ, TYPE_AES), W(P("d")), error, false)) << error;
}

struct Situation {
    const char* name;
    // Prepares the folder and the service, then runs the operation; returns its result.
    std::function<bool(EncryptionTest*, IEncryptionDecryption&, const std::string& dir, CString& error)> run;
    const wchar_t* message;
};

TEST_F(EncryptionTest, EachMessageComesFromItsSituation)
{
    auto encrypt = [](const tagEncryptInfo& info) {
        return [info](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
            Write(d + "plain.xml", "plain");
            return s.EncryptFile(W(d + "plain.xml"), info, W(d + "out.bin"), e, false);
        };
    };
    // Encrypts "plain" with `made`, then decrypts it with `used`.
    auto decrypt = [](const tagEncryptInfo& made, const tagEncryptInfo& used) {
        return [made, used](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
            Write(d + "plain.xml", "plain");
            s.SetProjectGUID(W(kGuid));
            if (!s.EncryptFile(W(d + "plain.xml"), made, W(d + "coded.bin"), e, false)) return true;
            return s.DecryptFile(W(d + "coded.bin"), used, W(d + "out.xml"), e, false);
        };
    };
    const tagEncryptInfo userAes = Info(MODE_USER_PRI, TYPE_AES, "sixteen-byte-key");
    const Situation situations[] = {
        {"mode", encrypt(Info(4, TYPE_DES, "8bytekey")), L"加密模式错误"},
        {"type", encrypt(Info(MODE_USER_PRI, 0, "8bytekey")), L"加密类型错误"},
        {"no guid source", encrypt(Info(MODE_FOLL_PRJ, TYPE_AES)),
         L"跟随工程模式下，需要先调用SetConfigInterface 或 SetProjectPath 设置获取工程GUID的接口 "
         L"或者调用SetProjectGUID 直接设置GUID"},
        {"missing project folder",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "plain");
             s.SetProjectPath(W(d + "nowhere"));
             return s.EncryptFile(W(d + "plain.xml"), Info(MODE_FOLL_PRJ, TYPE_AES), W(d + "out.bin"), e, false);
         },
         L"跟随工程模式下，调用SetProjectPath 所设置的工程路径不存在。"},
        {"short guid",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "plain");
             s.SetProjectGUID(L"1B4E28BA-2FA1-11D2-883F-0016D3CCA4");
             return s.EncryptFile(W(d + "plain.xml"), Info(MODE_FOLL_PRJ, TYPE_AES), W(d + "out.bin"), e, false);
         },
         L"跟随工程模式下，必须要求存在GUID"},
        {"des key", encrypt(Info(MODE_USER_PRI, TYPE_DES, "seven77")), L"DES模式需要提供8位密码"},
        {"3des key", encrypt(Info(MODE_USER_PRI, TYPE_3DES, "8bytekey", "short")),
         L"3DES模式需要提供两个密码，并且两个密码的长度都要为8"},
        {"aes key", encrypt(Info(MODE_USER_PRI, TYPE_AES, "fifteen-bytekey")),
         L"AES模式支持的密码长度 为 16 24 或者 32 不支持其他格式的密码"},
        {"missing source",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             return s.EncryptFile(W(d + "none.xml"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(d + "out.bin"), e,
                                  false);
         },
         L"文件不存在"},
        {"plain file info",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "<Template/>");
             tagEncryptInfo info = Info(0, 0);
             return s.GetEncryptInfo(W(d + "plain.xml"), info, e);
         },
         L"文件格式无法识别"},
        {"foreign marker",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "fake.bin", std::string("\x01\0\0\0", 4) + std::string(60, 'x'));
             tagEncryptInfo info = Info(0, 0);
             return s.GetEncryptInfo(W(d + "fake.bin"), info, e);
         },
         L"读取加密文件信息失败"},
        {"decrypt plain file",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "<Template/>");
             return s.DecryptFile(W(d + "plain.xml"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(d + "out.xml"), e,
                                  false);
         },
         L"文件不是可以解码的加密文件类型"},
        {"mode differs", decrypt(userAes, Info(MODE_SELF_DRY, TYPE_AES)),
         L"提供的解密类型与当前文件正在使用的解密类型，模式不一致"},
        {"type differs", decrypt(userAes, Info(MODE_USER_PRI, TYPE_DES, "8bytekey")),
         L"提供的解密类型与当前文件正在使用的解密类型，模式不一致"},
        {"wrong password", decrypt(userAes, Info(MODE_USER_PRI, TYPE_AES, "sixteen-byte-kez")),
         L"提供的解压密码错误。请确认密码"},
        {"same path kept",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "plain");
             return s.EncryptFile(W(d + "plain.xml"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(d + "plain.xml"), e,
                                  false);
         },
         L"源文件与加密文件路径完全一样，且要求保留源文件。无法完成此操作"},
        {"already encrypted",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "plain");
             s.EncryptFile(W(d + "plain.xml"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(d + "coded.bin"), e, false);
             Write(d + "target.bin", "untouched");
             const bool ok = s.EncryptFile(W(d + "coded.bin"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"),
                                           W(d + "target.bin"), e, false);
             EXPECT_EQ(Read(d + "target.bin"), "untouched");
             return ok;
         },
         L"源文件已经被加密，请先解密后再进行此操作"},
        {"target cannot be made",
         [](EncryptionTest*, IEncryptionDecryption& s, const std::string& d, CString& e) {
             Write(d + "plain.xml", "plain");
             return s.EncryptFile(W(d + "plain.xml"), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(d + "no/out.bin"), e,
                                  false);
         },
         L"解密文件创建失败"},
    };
    for (const Situation& s : situations) {
        TestKit::TempFolder own("itemtpl-msg");
        std::unique_ptr<IEncryptionDecryption> fresh(CEncryptionFactory::CreateInterfacePtr());
        CString error;
        EXPECT_FALSE(s.run(this, *fresh, own.Path(), error)) << s.name;
        EXPECT_EQ(error, CString(s.message)) << s.name;
    }
}

TEST_F(EncryptionTest, DamagedFilesAreRefusedAndNothingIsWritten)
{
    CString error;
    Write(P("plain.xml"), std::string(40, 'a'));
    const tagEncryptInfo self = Info(MODE_SELF_DRY, TYPE_AES, "sixteen-byte-key");
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), self, W(P("coded.bin")), error, false));
    const std::string coded = Read(P("coded.bin"));

    // K is the little-endian word at 52; 33 does not fit the key record.
    std::string longKey = coded;
    longKey[52] = 33;
    Write(P("k33.bin"), longKey);
    tagEncryptInfo info = Info(0, 0);
    EXPECT_FALSE(service->GetEncryptInfo(W(P("k33.bin")), info, error));
    EXPECT_EQ(error, CString(L"读取加密文件信息失败"));

    // N past the end of the file.
    std::string cut = coded.substr(0, coded.size() - 16);
    Write(P("cut.bin"), cut);
    EXPECT_FALSE(service->DecryptFile(W(P("cut.bin")), Info(MODE_SELF_DRY, TYPE_AES), W(P("out.xml")), error, false));
    EXPECT_EQ(error, CString(L"文件读写错误"));
    EXPECT_FALSE(os::PathExists(W(P("out.xml"))));
    wchar_t* text = nullptr;
    int length = 0;
    EXPECT_FALSE(service->DecryptFileToText(W(P("cut.bin")), Info(MODE_SELF_DRY, TYPE_AES), text, length, error));
    EXPECT_EQ(error, CString(L"文件读写错误"));
    EXPECT_EQ(text, nullptr);
}

// A kind block whose mode tag is none of the four reads as mode 0, which no caller's mode matches.
TEST_F(EncryptionTest, AnUnknownModeTagIsAMismatch)
{
    CString error;
    Write(P("plain.xml"), "plain");
    const tagEncryptInfo user = Info(MODE_USER_PRI, TYPE_AES, "sixteen-byte-key");
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), user, W(P("coded.bin")), error, false));
    std::string coded = Read(P("coded.bin"));
    // The time block (20..36) keys the kind block (36..52); the kind block gets a foreign mode tag.
    unsigned char time[16], kind[16];
    std::memcpy(time, coded.data() + 20, 16);
    itemtemplates::BlockCipher::Aes(itemtemplates::keys::HeadKey(), 16)->Decrypt(time);
    std::memcpy(kind, "FOREIGN!TYPE_AES", 16);
    itemtemplates::BlockCipher::Aes(time, 16)->Encrypt(kind);
    coded.replace(36, 16, reinterpret_cast<const char*>(kind), 16);
    Write(P("foreign.bin"), coded);

    tagEncryptInfo found = Info(0, 0);
    ASSERT_TRUE(service->GetEncryptInfo(W(P("foreign.bin")), found, error)) << error;
    EXPECT_EQ(found.nMode, 0);
    EXPECT_EQ(found.nType, TYPE_AES);
    EXPECT_FALSE(service->DecryptFile(W(P("foreign.bin")), user, W(P("out.xml")), error, false));
    EXPECT_EQ(error, CString(L"提供的解密类型与当前文件正在使用的解密类型，模式不一致"));
}

TEST_F(EncryptionTest, FailedInPlaceOperationKeepsTheFileUnderItsName)
{
    CString error;
    Write(P("CodeTemp100"), "taken");
    Write(P("plain.xml"), "plain");
    ASSERT_TRUE(service->EncryptFile(W(P("plain.xml")), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(P("plain.xml")),
                                     error, true));
    EXPECT_EQ(Read(P("CodeTemp100")), "taken");
    EXPECT_FALSE(os::PathExists(W(P("CodeTemp101"))));
    const std::string coded = Read(P("plain.xml"));
    // Encrypting it again fails after the move: the encrypted file is back under its own name.
    EXPECT_FALSE(service->EncryptFile(W(P("plain.xml")), Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), W(P("plain.xml")),
                                      error, true));
    EXPECT_EQ(error, CString(L"源文件已经被加密，请先解密后再进行此操作"));
    EXPECT_EQ(Read(P("plain.xml")), coded);
    EXPECT_FALSE(os::PathExists(W(P("CodeTemp101"))));
}

TEST_F(EncryptionTest, BackslashPathsNameTheSameFile)
{
    CString error;
    Write(P("plain.xml"), "plain");
    CString path = W(P("plain.xml"));
    CString back = path;
    back.Replace(L'/', L'\\');
    // Source with '/', target with '\': one file, so this is the in-place case.
    EXPECT_FALSE(service->EncryptFile(path, Info(MODE_USER_PRI, TYPE_DES, "8bytekey"), back, error, false));
    EXPECT_EQ(error, CString(L"源文件与加密文件路径完全一样，且要求保留源文件。无法完成此操作"));
}

}  // namespace
