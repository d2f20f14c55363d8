#pragma once

// A test on a fresh, empty result file of the newest version that the database access object has opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QVResultTestKit/ResultDatabase.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"

class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = dir_.Path() + "CalResult.mdb";
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file_, kNewestDbVersion));
        ASSERT_TRUE(db_.Open(CString(os::text::FromUtf8(file_)), true));
    }
    void TearDown() override { SetCurrentDbVersion(2); }
    std::vector<std::string> Rows(const std::string& sql) const { return QVResultTestKit::QueryRows(file_, sql); }

    TestKit::TempFolder dir_{"calresult"};
    std::string file_;
    CQVDMDatabaseOper db_;
};
