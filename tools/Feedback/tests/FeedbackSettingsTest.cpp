// The client's argument and QuestionConfig.ini as the tool reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FeedbackSettings.h"
#include "PromptLines.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using feedback_test::Shown;

using feedback::AssembleArgument;
using feedback::CFeedbackSettings;

// The form in which a shown box is listed: kind, caption and text, parted by colons, in UTF-8.
const std::string kBadBox = "box:Feedback:非法参数，启动失败!";

}  // namespace

TEST(FeedbackArgument, PiecesLoseOneMarkAndAreJoinedWithABlank)
{
    // Each piece loses at most one leading "-" or "/", then the pieces are joined with a blank and
    // each $ becomes a quote. So "/{$a$:1," and "-$b$:2}" give {"a":1, "b":2}, while "--x" keeps
    // its second dash.
    struct Case {
        std::vector<std::string> pieces;
        std::string text;
    } cases[] = {
        {{"-{$productId$:12}"}, R"({"productId":12})"},
        {{"/{$a$:1,", "-$b$:2}"}, R"({"a":1, "b":2})"},
        {{"--x"}, "-x"},
        // The company's blank, where the system split the unquoted argument.
        {{"{$company$:$演示", "公司$}"}, R"({"company":"演示 公司"})"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AssembleArgument(c.pieces), c.text);
}

TEST(FeedbackArgument, TheClientsObjectFillsTheRecordAnythingElseIsRefusedWithTheMessage)
{
    // A complete, valid object. The array case wraps it in brackets, so the outer type is the one
    // thing wrong there.
    const std::string full =
        R"({$productId$:12,$client$:$QX$,$version$:$5.0.1$,$userName$:$张工$,$company$:$演示 建设$,$epid$:1001,$address$:$http://cloud.example/$})";
    // In the case with a $ inside a value, $Q$X$ turns into "Q"X", which ends the string early and
    // is no longer JSON. The number case has every key, but its product id is the text "12", and
    // text is not converted.
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        bool ok;
    } cases[] = {
        {"the client's argument split at a blank",
         {"-{$productId$:12,$client$:$QX$,$version$:$5.0.1$,$userName$:$张工$,$company$:$演示",
          "建设$,$epid$:1001,$address$:$http://cloud.example/$}"},
         true},
        {"a $ inside a value",
         {R"({$productId$:12,$client$:$Q$X$,$version$:$5$,$userName$:$u$,$company$:$c$,$epid$:1,$address$:$a$})"},
         false},
        {"an array", {"[" + full + "]"}, false},
        {"a missing key", {R"({$productId$:12,$client$:$QX$})"}, false},
        {"a number as text",
         {R"({$productId$:$12$,$client$:$QX$,$version$:$5$,$userName$:$u$,$company$:$c$,$epid$:1,$address$:$a$})"},
         false},
        {"no JSON", {"productId=12"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uikit::ScriptedPrompter prompter;
        if (!c.ok) prompter.ExpectBox(L"非法参数，启动失败!", uikit::IDOK);
        CFeedbackSettings settings;
        EXPECT_EQ(settings.ParseArgument(AssembleArgument(c.pieces)), c.ok);
        // Checks that the scripted box was really asked for; the next line checks that nothing
        // else was shown.
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(Shown(prompter), c.ok ? std::vector<std::string>() : std::vector<std::string>{kBadBox});
        if (c.ok) {
            EXPECT_EQ(settings.productId, 12);
            EXPECT_EQ(settings.client, L"QX");
            EXPECT_EQ(settings.version, L"5.0.1");
            EXPECT_EQ(settings.userName, L"张工");
            EXPECT_EQ(settings.company, L"演示 建设");
            EXPECT_EQ(settings.epid, 1001);
            EXPECT_EQ(settings.address, L"http://cloud.example/");
        } else {
            // The defaults must survive a refusal whole. The missing-key case does carry product
            // id 12 and client QX, yet neither may reach the record, so a refused argument never
            // leaves it half filled.
            EXPECT_EQ(settings.productId, -1);
            EXPECT_EQ(settings.client, L"客户端");
        }
    }
}

TEST(FeedbackSettingsFile, KeysInAnyCaseValuesCutAndTheTitleBuilt)
{
    TestKit::TempFolder folder("feedback-ini");
    const std::string file = folder.Path() + "QuestionConfig.ini";
    // Longer than the 1023 characters a value may have, so the cut shows in the expected address.
    const std::string longValue(1500, 'x');
    struct Case {
        const char* what;
        // The client's name selects the dependency key: QX, Qx and qx all lead to
        // client_depend_qx, while zj finds no key. The title is "Feedback " plus the dependency,
        // and it keeps its final blank when there is none.
        const wchar_t* client;
        std::string ini;
        CString server, dependency, title;
    } cases[] = {
        {"the shipped file", L"QX",
         "[Feedback]\r\nserv_address=http://127.0.0.1:1\r\ncloud_key=\r\n[QuestionDepends]\r\nclient_depend_qx=Tavrel "
         "Polvane\r\n",
         L"http://127.0.0.1:1", L"Tavrel Polvane", L"Feedback Tavrel Polvane"},
        {"keys and sections in another case", L"Qx",
         "[FEEDBACK]\nSERV_ADDRESS=http://h\n[questiondepends]\nCLIENT_DEPEND_QX=Polvane\n", L"http://h", L"Polvane",
         L"Feedback Polvane"},
        {"no dependency for this client", L"zj", "[QuestionDepends]\nclient_depend_qx=Tavrel Polvane\n", L"", L"",
         L"Feedback "},
        {"a value cut to 1023 characters", L"qx", "[Feedback]\nserv_address=" + longValue + "\n", CString(1023, L'x'),
         L"", L"Feedback "},
        {"no file", L"qx", "", L"", L"", L"Feedback "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so the previous file is removed first; the last case writes
        // none and would otherwise read its predecessor's values.
        std::remove(file.c_str());
        if (!c.ini.empty()) std::ofstream(file, std::ios::binary) << c.ini;
        CFeedbackSettings settings;
        // The client must be set before loading, because it decides which dependency is read and
        // so what the title says.
        settings.client = c.client;
        settings.LoadConfig(os::text::FromUtf8(file));
        EXPECT_EQ(settings.serverAddress, c.server);
        EXPECT_EQ(settings.dependency, c.dependency);
        EXPECT_EQ(settings.title, c.title);
    }
}
