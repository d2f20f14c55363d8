#include <gtest/gtest.h>

#include <fstream>

#include "Nexus/BaseTools.h"
#include "Nexus/VarConfig.h"
#include "Nexus/Web.h"
#include "Nexus/WebMgr.h"
#include "NexusFixture.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"

using BASECORE::CONFIG::CVarConfigMgr;
using nexus_test::WriteFile;

namespace {

std::wstring W(const std::string& s) { return BASETOOLS::UTF8ToUnicode(s); }

}  // namespace

TEST(VarConfig, AppDirAndParentSteps)
{
    CVarConfigMgr vars;
    EXPECT_EQ(vars.GetName(), L"AppVarConfigMgr");
    EXPECT_EQ(vars.GetValue(L"AppDir"), std::wstring(os::GetProgramFolder()));
    struct Case {
        const wchar_t* exe;
        const wchar_t* dir;
    } cases[] = {
        {L"/opt/kvx/bin/KVXShell", L"/opt/kvx/bin/"},
        {L"/opt/kvx/bin/../shell/KVXShell", L"/opt/kvx/shell/"},
        {L"/a/b/c/../../d/x", L"/a/d/"},
        {L"/../x", L"/../"},
    };
    for (const Case& c : cases) EXPECT_EQ(CVarConfigMgr::FolderOf(c.exe), c.dir) << BASETOOLS::UnicodeToUTF8(c.exe);
}

TEST(VarConfig, PathValues)
{
    CVarConfigMgr vars;
    vars.SetAppDir(L"/app/");
    TestKit::TempFolder folder("nexus-vars");
    const std::string file = folder.Path() + "/resources.cfg";
    WriteFile(file,
              "<Config><a val=\".\\\"/><b val=\".\\x\"/><c val=\"./x\"/><d val=\"..\\x\"/>"
              "<e val=\".\\System\\WebServices.xml\"/><f/></Config>");
    ASSERT_TRUE(vars.Load(W(file)));
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"a", L".\\"}, {L"b", L"/app/x"}, {L"c", L"./x"}, {L"d", L"..\\x"}, {L"e", L"/app/System/WebServices.xml"},
        {L"f", L""},    {L"none", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(vars.GetValue(c.name), c.value) << BASETOOLS::UnicodeToUTF8(c.name);
    EXPECT_FALSE(vars.SetValue(L"none", L"1"));
    EXPECT_FALSE(vars.FindVar(L"none"));
    EXPECT_TRUE(vars.SetValue(L"f", L"1"));
    EXPECT_EQ(vars.GetValue(L"f"), L"1");
}

TEST(VarConfig, FilesMergeAndSaveKeepsTheirElements)
{
    TestKit::TempFolder folder("nexus-vars");
    const std::string first = folder.Path() + "/first.cfg", second = folder.Path() + "/second.cfg";
    // Pretty-printed with a comment, and compact.
    WriteFile(first,
              "<?xml version=\"1.0\"?>\n<Config>\n  <!-- note -->\n  <A val=\"1\"/>\n  <B val=\"2\"/>\n</Config>\n");
    WriteFile(second, "<Config><B val=\"3\"/><C val=\".\\c\"/></Config>");
    CVarConfigMgr vars;
    ASSERT_TRUE(vars.Load(W(first)));
    ASSERT_TRUE(vars.Load(W(second)));
    EXPECT_EQ(vars.GetValue(L"A"), L"1");
    EXPECT_EQ(vars.GetValue(L"B"), L"3");
    EXPECT_TRUE(vars.FindVar(L"#comment"));  // the comment is a child node like the elements
    EXPECT_FALSE(vars.FindVar(L"#text"));    // the layout's whitespace is not
    EXPECT_FALSE(vars.Load(W(folder.Path() + "/missing.cfg")));
    WriteFile(folder.Path() + "/other.xml", "<Other/>");
    EXPECT_FALSE(vars.Load(W(folder.Path() + "/other.xml")));

    ASSERT_TRUE(vars.Save(W(second)));
    std::ifstream in(second);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("<B val=\"3\"/>"), std::string::npos);
    EXPECT_NE(saved.find("<C val=\".\\c\"/>"), std::string::npos);
    EXPECT_EQ(saved.find("<A"), std::string::npos);
    EXPECT_FALSE(vars.Save(W(folder.Path() + "/missing.cfg")));
}

namespace {

class Runner : public BASECORE::WEB::IWebRunner {
public:
    explicit Runner(const wchar_t* name) : m_name(name) {}
    void SetServName(const std::wstring& s) override { server = s; }
    std::wstring GetServName() override { return server; }
    std::wstring GetName() override { return m_name; }
    void SetServHost(const std::wstring&) override {}
    std::wstring GetServHost() override { return {}; }
    void SetEndPort(const std::wstring& e) override { endPort = e; }
    BASECORE::WEB::IInput* GetInput() override { return nullptr; }
    BASECORE::WEB::IOutput* GetOutput() override { return nullptr; }
    bool Run() override { return true; }
    void GetErrorInfo(BASECORE::WEB::StServError&) override {}
    bool IsAsync() override { return false; }
    IWebRunner* Clone() override { return nullptr; }
    void SetConnectTimeout(int) override {}
    void SetSendTimeout(int) override {}
    void SetRecvTimeout(int) override {}
    void SetNetWorker(BASECORE::WEB::INetWorker*) override {}
    BASECORE::WEB::INetWorker* GetNetWorker() override { return nullptr; }
    std::wstring server, endPort;

private:
    std::wstring m_name;
};

}  // namespace

TEST(ServicesFile, BindingsByPosition)
{
    TestKit::TempFolder folder("nexus-services");
    struct Case {
        const char* name;
        std::string xml;
        const wchar_t* a;  // endpoint of runner "a"
        const wchar_t* b;
    } cases[] = {
        {"pretty", nexus_test::kServicesXml, L"", L""},
        {"compact",
         "<services><module><s name=\"S1\" endPort=\"e1\"><r name=\"a\"/></s></module>"
         "<module><s name=\"S2\" endPort=\"e2\"><r name=\"b\"/><r name=\"unknown\"/></s></module></services>",
         L"e1", L"e2"},
        {"pretty twice",
         "<services>\n <module>\n  <s name=\"S1\" endPort=\"e1\">\n   <r name=\"a\"/>\n  </s>\n </module>\n"
         " <module>\n  <s name=\"S2\" endPort=\"e2\">\n   <r name=\"a\"/>\n   <r name=\"b\"/>\n  </s>\n "
         "</module>\n</services>\n",
         L"e2", L"e2"},
        {"no endPort",
         "<services><module><s name=\"S1\"><r name=\"a\"/></s><s name=\"S2\" endPort=\"e2\"><r "
         "name=\"b\"/></s></module></services>",
         L"", L"e2"},
        {"leading comment",
         "<services>\n <!-- first -->\n <module><s name=\"S1\" endPort=\"e1\"><r name=\"a\"/></s></module>\n"
         " <module><s name=\"S2\" endPort=\"e2\"><r name=\"b\"/></s></module>\n</services>",
         L"e1", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.Path() + "/services.xml";
        WriteFile(file, c.xml);
        auto* a = new Runner(L"a");
        auto* b = new Runner(L"b");
        std::list<BASECORE::WEB::IWebRunner*> runners{a, b};
        EXPECT_TRUE(BASECORE::WEB::CWebMgr::LoadServicesFile(W(file), runners));
        EXPECT_EQ(a->endPort, c.a);
        EXPECT_EQ(b->endPort, c.b);
        delete a;
        delete b;
    }
}
