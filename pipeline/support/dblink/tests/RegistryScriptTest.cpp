#include <gtest/gtest.h>

#include "DbLink/DbLink.h"
#include "DbTestEnv.h"

TEST(RegistryObject, ValuesAndKeys)
{
    DbTestEnv env("registry");
    os::registry::SetRegistryFolder((env.dir / "reg").wstring());
    IRegistry* reg = GetRegistryInterface(os::registry::Root::LocalMachine);
    EXPECT_FALSE(reg->OpenKey(L"SOFTWARE\\KVX"));
    ASSERT_TRUE(reg->CreateKey(L"SOFTWARE\\KVX"));
    EXPECT_TRUE(reg->WriteText(L"name", L"abcd"));
    CString text = L"old";
    EXPECT_TRUE(reg->ReadText(L"name", text));
    EXPECT_EQ(text, L"abcd");
    EXPECT_TRUE(reg->WriteText(L"long", CString(L'x', 120)));
    text = L"old";
    EXPECT_FALSE(reg->ReadText(L"long", text));
    EXPECT_EQ(text, L"old");
    EXPECT_TRUE(reg->WriteNumber(L"n", int32_t(-2)));
    uint32_t u = 0;
    EXPECT_TRUE(reg->ReadNumber(L"n", u));
    EXPECT_EQ(u, 0xFFFFFFFEu);
    // A second open without closing goes below the first key.
    ASSERT_TRUE(reg->CreateKey(L"Sub"));
    reg->CloseKey();
    EXPECT_TRUE(reg->OpenKey(L"SOFTWARE\\KVX\\Sub"));
    reg->CloseKey();
    ASSERT_TRUE(reg->OpenKey(L"SOFTWARE"));
    EXPECT_TRUE(reg->OpenKey(L"KVX"));
    EXPECT_TRUE(reg->DeleteKey(L"Sub"));
    EXPECT_TRUE(reg->DeleteValue(L"name"));
    EXPECT_FALSE(reg->ReadText(L"name", text));
    ReleaseRegistryInterface(reg);
    os::registry::SetRegistryFolder(L"");
}

TEST(ScriptReader, WholeFileTrimmed)
{
    DbTestEnv env("script");
    std::ofstream(env.dir / "a.sql") << "  select 1  ";
    std::ofstream(env.dir / "u.sql", std::ios::binary) << std::string("s\0e\0l\0", 6);
    std::ofstream(env.dir / "g.sql", std::ios::binary) << "\xD6\xD0\xCE\xC4";
    IScript* s = GetScriptInterface();
    CString text = L"unchanged";
    EXPECT_EQ(s->ReadScript(CString((env.dir / "missing.sql").wstring()), text), 0);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(s->ReadScript(CString((env.dir / "a.sql").wstring()), text), 1);
    EXPECT_EQ(text, L"select 1");
    EXPECT_EQ(s->ReadScript(CString((env.dir / "u.sql").wstring()), text), 1);
    EXPECT_EQ(text, L"s");
    EXPECT_EQ(s->ReadScript(CString((env.dir / "g.sql").wstring()), text), 1);
    EXPECT_EQ(text, L"中文");
}
