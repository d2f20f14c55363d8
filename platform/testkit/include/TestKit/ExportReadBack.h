#pragma once

// A report's export file read back in the format its extension names: a workbook the spreadsheet
// reader opens with more than one row used (.xlsx), a PDF poppler reads pages of (.pdf), a
// word-processor file's header (.rtf). A file missing or in another format fails the running test.
// Header only; the including test program links the spreadsheet reader (SheetKit).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SheetKit/Workbook.h"
#include "TestKit/ProgramRun.h"

namespace TestKit {

inline std::string FileHead(const std::string& path, size_t bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

inline void ExpectExportReadsBack(const std::string& path)
{
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".xlsx") {
        EXPECT_EQ(FileHead(path, 2), "PK");
        sheet::Error error;
        auto book = sheet::Workbook::Open(path, error);
        ASSERT_TRUE(book) << error.detail;
        ASSERT_FALSE(book->Sheets().empty());
        EXPECT_GT(book->Sheets().front().UsedRange().rows, 1);
    } else if (extension == ".pdf") {
        EXPECT_EQ(FileHead(path, 5), "%PDF-");
        const ProgramRun info = RunProgram("/usr/bin/pdfinfo", {path}, {});
        EXPECT_TRUE(info.Succeeded()) << info.output;
        EXPECT_NE(info.output.find("Pages:"), std::string::npos) << info.output;
    } else if (extension == ".rtf") {
        EXPECT_EQ(FileHead(path, 6), "{\\rtf1");
    } else {
        ADD_FAILURE() << "no export format has the extension " << extension;
    }
}

}  // namespace TestKit
