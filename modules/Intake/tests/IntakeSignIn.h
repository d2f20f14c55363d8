#pragma once

// Signed in as admin against the suite's PlatformServer, the import's work folder in a folder of its
// own and the upload polled every 50 ms. The program includes the data layer's sign-in fixture.
#include "Intake/ImportData.h"
#include "Intake/IntakeEnv.h"
#include "SignInFixture.h"
#include "TestKit/TempFolder.h"

class IntakeSignedIn : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        intake::ResetIntakeEnv();
        intake::GetIntakeEnv().programFolder = [this] { return CString(os::text::FromUtf8(m_folder.Path())); };
        intake::GetIntakeEnv().pollMs = 50;
    }
    void TearDown() override
    {
        intake::CImportDataMng::Release();
        intake::ResetIntakeEnv();
        SignInFixture::TearDown();
    }

    TestKit::TempFolder m_folder{"intake-signed-in"};
};
