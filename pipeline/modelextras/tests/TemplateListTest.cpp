// The template lists of a public-files folder and the folder states, without a server.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <json/json.h>

#include <fstream>

#include "Archiver/FaceZip.h"
#include "ItemTemplates/TemplateXml.h"
#include "ModelExtras/KVXPublicFile.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/NamedLock.h"
#include "os/TextCodec.h"

namespace {

const wchar_t* const kGuid = L"1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

RCIPtr<TagQuota> Norm(const wchar_t* code, bool valid = true)
{
    RCIPtr<TagQuota> n(new TagQuota);
    n->strCode = code;
    n->bIsValid = valid;
    n->strName = CString(L"定额") + code;
    return n;
}

class TemplateListTest : public ::testing::Test {
protected:
    TestKit::TempFolder dir{"modelextras-tpl"};
    CString Abs() const { return os::FromNativePath(dir.Path()); }
    // The folder as the pipeline passes it: relative to the program folder, with a trailing separator.
    CString Folder() const { return KVX_TOOLS::GetRPathFromAPath(Abs()) + L"\\"; }

    // A mode-2 template encrypted for the project: bills B1 (valid, norms 1-1 and 1-2 invalid), B2
    // (invalid, norm 2-1), B3 (valid, norm 3-1), and a norm 0-1 no bill holds.
    void WriteTemplate(const CString& relativeName, bool billsValid = true)
    {
        CTemplateXml doc;
        tagXmlInfo info;
        info.nMode = 2;
        info.strInventoryName = L"清单库";
        info.strInventoryGUID = L"QG";
        info.strInventoryLocation = L"住建部";
        info.strQuotaName = L"定额库";
        info.strQuotaGUID = L"DG";
        info.strQuotaLocation = L"北京";
        info.strQuotaYear = billsValid ? L"2021" : L"";
        info.strVersion = L"4.0.0";
        info.strFolder = os::FolderOf(Abs() + relativeName);
        info.strFileName = relativeName.Mid(relativeName.ReverseFind(L'/') + 1);
        doc.SetXMLInfo(info);
        std::vector<RCIPtr<TagList>> bills;
        const wchar_t* codes[] = {L"B1", L"B2", L"B3"};
        for (int i = 0; i < 3; ++i) {
            RCIPtr<TagList> bill(new TagList);
            bill->strGUID = CString(L"G") + codes[i];
            bill->strCode = codes[i];
            bill->strQdXMTZ = L"特征";
            bill->bIsValid = billsValid && i != 1;
            bills.push_back(bill);
        }
        bills[0]->vecQuota = {Norm(L"1-1"), Norm(L"1-2", false)};
        bills[1]->vecQuota = {Norm(L"2-1")};
        bills[2]->vecQuota = {Norm(L"3-1")};
        for (auto& bill : bills)
            for (auto& n : bill->vecQuota) n->strRefList = bill->strGUID;
        doc.SetListVector(bills);
        RCIPtr<TagQuota> loose = Norm(L"0-1");
        loose->strRefList = L"nobody";
        doc.SetQuotaVector({loose});
        doc.SetGUID(kGuid);
        doc.SaveToXml(false, true);
    }
    void WriteConf(const std::string& current)
    {
        os::WriteFile(Abs() + L"QDDE.conf", "[Info]\r\nCurrentTemplate=" + current + "\r\n");
    }
    static CString Codes(const std::vector<QDDETempItem>& items)
    {
        CString s;
        for (const auto& i : items) s += i.strText[3] + L",";
        return s;
    }
};

TEST_F(TemplateListTest, ValidItemsInOrderWithTheirLibraries)
{
    os::CreateDirectory(Abs() + L"tpl");
    WriteTemplate(L"tpl/gj.qdde");
    WriteConf("tpl\\gj.qdde");
    IKVXPublicFile* service = GetKVXPublicFile();
    std::vector<QDDETempItem> bills{QDDETempItem{}}, norms{QDDETempItem{}};
    ASSERT_TRUE(service->GetTemplateQDList(Folder(), kGuid, bills));
    ASSERT_TRUE(os::DeleteFile(Abs() + L"tpl/gj.qdde"));  // the norm list comes from the same load
    ASSERT_TRUE(service->GetTemplateDEList(Folder(), kGuid, norms));
    EXPECT_EQ(Codes(bills), CString(L"B1,B3,"));
    EXPECT_EQ(Codes(norms), CString(L"0-1,1-1,3-1,"));
    ASSERT_EQ(bills.size(), 2u);
    const CString billTail[] = {L"特征", L"清单库", L"住建部", L"QG"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bills[0].strText[6 + i], billTail[i]);
    EXPECT_EQ(bills[0].strText[1], CString(L"所有构件"));
    const CString normTail[] = {L"定额库", L"DG", L"2021", L"北京"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(norms[1].strText[6 + i], normTail[i]);
    EXPECT_EQ(norms[1].strText[4], CString(L"定额1-1"));
}

// A template whose bills are all invalid: no bill, and the valid norms no bill holds; the library texts
// as they are, an empty one included.
TEST_F(TemplateListTest, AllBillsInvalidLeaveTheLooseNorms)
{
    WriteTemplate(L"gj.qdde", false);
    WriteConf("gj.qdde");
    std::vector<QDDETempItem> bills, norms;
    ASSERT_TRUE(GetKVXPublicFile()->GetTemplateQDList(Folder(), kGuid, bills));
    ASSERT_TRUE(GetKVXPublicFile()->GetTemplateDEList(Folder(), kGuid, norms));
    EXPECT_TRUE(bills.empty());
    EXPECT_EQ(Codes(norms), CString(L"0-1,"));
    ASSERT_EQ(norms.size(), 1u);
    EXPECT_EQ(norms[0].strText[6], CString(L"定额库"));
    EXPECT_TRUE(norms[0].strText[8].IsEmpty());  // the year
}

// A worker reads the templates through this library: the UI kit would map the windowing toolkit's
// libraries into every worker (a third of a rebar block worker's resident memory).
TEST_F(TemplateListTest, ReadingTemplatesMapsNoWindowingLibrary)
{
    os::CreateDirectory(Abs() + L"tpl");
    WriteTemplate(L"tpl/gj.qdde");
    WriteConf("tpl\\gj.qdde");
    std::vector<QDDETempItem> bills;
    ASSERT_TRUE(GetKVXPublicFile()->GetTemplateQDList(Folder(), kGuid, bills));
    EXPECT_EQ(dlopen("libUiKit.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) EXPECT_EQ(line.find("libwx_"), std::string::npos) << line;
}

TEST_F(TemplateListTest, FolderStates)
{
    IKVXPublicFile* service = GetKVXPublicFile();
    std::vector<QDDETempItem> items;
    // No "QDDE.conf": empty lists, kept until the folder is released.
    ASSERT_TRUE(service->GetTemplateQDList(Folder(), kGuid, items));
    EXPECT_TRUE(items.empty());
    WriteTemplate(L"gj.qdde");
    WriteConf("gj.qdde");
    ASSERT_TRUE(service->GetTemplateQDList(Folder(), kGuid, items));
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(service->ReleaseProject(Folder()));
    ASSERT_TRUE(service->GetTemplateQDList(Folder(), kGuid, items));
    EXPECT_EQ(Codes(items), CString(L"B1,B3,"));

    // A released folder's model extension manager is refused until it is opened with the same text.
    std::shared_ptr<IPubBIMExMng> manager;
    EXPECT_FALSE(service->GetBIMExtend(Folder(), manager));
    service->OpenProject(Folder() + L"\\");
    EXPECT_FALSE(service->GetBIMExtend(Folder(), manager));

    // A missing template fails each time and is tried again.
    TestKit::TempFolder other("modelextras-tpl2");
    const CString otherFolder = KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(other.Path()));
    os::WriteFile(os::FromNativePath(other.Path()) + L"QDDE.conf", "[Info]\r\nCurrentTemplate=none.qdde\r\n");
    EXPECT_FALSE(service->GetTemplateDEList(otherFolder, kGuid, items));
    EXPECT_FALSE(service->GetTemplateDEList(otherFolder, kGuid, items));
    EXPECT_FALSE(items.empty());  // left as it was
    WriteTemplate(L"none.qdde");
    os::CopyFile(Abs() + L"none.qdde", os::FromNativePath(other.Path()) + L"none.qdde", false);
    EXPECT_TRUE(service->GetTemplateDEList(otherFolder, kGuid, items));
    EXPECT_EQ(Codes(items), CString(L"0-1,1-1,3-1,"));

    // A template name that leaves the folder counts as none.
    for (const char* outside : {"../gj.qdde", "/etc/passwd"}) {
        TestKit::TempFolder third("modelextras-tpl3");
        os::WriteFile(os::FromNativePath(third.Path()) + L"QDDE.conf",
                      std::string("[Info]\r\nCurrentTemplate=") + outside + "\r\n");
        items.assign(1, QDDETempItem{});
        EXPECT_TRUE(
            service->GetTemplateQDList(KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(third.Path())), kGuid, items))
            << outside;
        EXPECT_TRUE(items.empty()) << outside;
    }
}

// The rebar fixture's template, as its model package carries it, gives the lists its manifest names.
TEST_F(TemplateListTest, RebarFixtureTemplateListsMatchTheManifest)
{
    ASSERT_TRUE(TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen",
                                    {"--kind", "gj", "--out", dir.Path() + "fx"}, {})
                    .Succeeded());
    Json::Value manifest;
    std::ifstream in(dir.Path() + "fx/gj/manifest.json", std::ios::binary);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, nullptr));
    ASSERT_NE(PACKER_NS::CFaceZip::UnZip(Abs() + L"fx/gj/tree/Project.qvim", Abs() + L"model"), 0);
    const CString folder = KVX_TOOLS::GetRPathFromAPath(Abs() + L"model/Steel/QDDEDir") + L"\\";
    const CString guid = os::text::FromUtf8(manifest["guid"].asString());
    std::vector<QDDETempItem> bills, norms;
    ASSERT_TRUE(GetKVXPublicFile()->GetTemplateQDList(folder, guid, bills));
    ASSERT_TRUE(GetKVXPublicFile()->GetTemplateDEList(folder, guid, norms));
    auto codes = [](const Json::Value& list) {
        CString s;
        for (const auto& c : list) s += os::text::FromUtf8(c.asString()) + L",";
        return s;
    };
    EXPECT_EQ(Codes(bills), codes(manifest["templates"]["bills"]));
    EXPECT_EQ(Codes(norms), codes(manifest["templates"]["norms"]));
    EXPECT_TRUE(manifest["absent"].empty());
    // Another project's GUID does not open it.
    std::vector<QDDETempItem> none;
    EXPECT_TRUE(GetKVXPublicFile()->ReleaseProject(folder));
    GetKVXPublicFile()->GetTemplateQDList(folder, kGuid, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(TemplateListTest, AKilledHolderDoesNotStopTheOthers)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        os::NamedLock lock(L"KVX_PubBIM");
        lock.Acquire();
        char c = 1;
        (void)!write(ready[1], &c, 1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // A folder never asked for is released all the same.
    EXPECT_TRUE(GetKVXPublicFile()->ReleaseProject(Folder()));
    std::shared_ptr<IPubBIMExMng> manager;
    EXPECT_FALSE(GetKVXPublicFile()->GetBIMExtend(Folder(), manager));
    GetKVXPublicFile()->OpenProject(Folder());
    EXPECT_TRUE(GetKVXPublicFile()->GetBIMExtend(Folder(), manager));
}

}  // namespace
