#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServiceCore/ServiceCore.h"
#include "StubHttpServer.h"
#include "SvcUser/UserAdminServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

// The add-in as its callers reach it: through the web-service core of the program folder, with
// "urlsetting.ini" pointing at a loopback server. Boxes and main-window notices are recorded.
class SvcUserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A server folder of this process: test programs may run side by side.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"svcuser-test-%d", static_cast<int>(getpid())));
        m_urlFile = GetWaypoints()->GetUrlSettingFile();
        TKVX_TOOLBOX::SetWebCookies({});
        TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_boxes.push_back(text); });
        TKVX_TOOLBOX::SetMainWindowNotifier([this](unsigned, uintptr_t, intptr_t lParam) { m_posts.push_back(lParam); });
    }
    void TearDown() override
    {
        ForgetCallersStrings();
        TKVX_TOOLBOX::SetWarningPrompter({});
        TKVX_TOOLBOX::SetMainWindowNotifier({});
        TKVX_TOOLBOX::SetWebCookies({});
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }

    // The pointer setters keep the caller's strings; a test's strings end with the test.
    static void ForgetCallersStrings()
    {
        auto* add = dynamic_cast<NORQ_WSNS::IWSInAddUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServAddUser)->GetInput());
        add->SetName(nullptr);
        add->SetPassword(nullptr);
        add->SetDeptId(nullptr);
        add->SetRemarks(nullptr);
        auto* modf = dynamic_cast<NORQ_WSNS::IWSInModfUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServModfUser)->GetInput());
        modf->SetName(nullptr);
        modf->SetPassword(nullptr);
        modf->SetDeptId(nullptr);
        modf->SetRemarks(nullptr);
        dynamic_cast<NORQ_WSNS::IWSInBatchDelUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServDelUser)->GetInput())
            ->SetIds(nullptr);
    }

    void PointAt(const std::string& baseUrl)
    {
        ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(baseUrl), m_urlFile));
    }
    void SetSetting(const wchar_t* key, const wchar_t* value)
    {
        ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", key, value, m_urlFile));
    }

    static NORQ_WSNS::IWebServ* Serv(const wchar_t* key)
    {
        NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(key);
        EXPECT_NE(serv, nullptr) << "no service " << key;
        return serv;
    }
    template <class I>
    static I* In(const wchar_t* key)
    {
        I* in = dynamic_cast<I*>(Serv(key)->GetInput());
        EXPECT_NE(in, nullptr);
        return in;
    }
    template <class I>
    static I* Out(const wchar_t* key)
    {
        I* out = dynamic_cast<I*>(Serv(key)->GetOutput());
        EXPECT_NE(out, nullptr);
        return out;
    }

    // The body of an HTTP request or reply.
    static std::string BodyOf(const std::string& message)
    {
        const size_t at = message.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : message.substr(at + 4);
    }
    static std::string HeadOf(const std::string& message) { return message.substr(0, message.find("\r\n\r\n") + 2); }

    CString m_urlFile;
    std::vector<CString> m_boxes;
    std::vector<intptr_t> m_posts;
};
