#pragma once

// The installation project's item libraries, as its model names them and the demo item libraries
// hold them: the installed library tree files the bill library (not the norm library) and the
// platform server hands out both. Header only, as CivilLibraries.h: the library writer of the
// installed tree reads it without linking the story.
namespace ModelFixtureGen {

struct InstallLibrarySettings {
    const wchar_t* billGuid;
    const wchar_t* billName;     // also the bill library's file name without ".qdk" and the model's bill model
    const wchar_t* billFolder;   // the fetcher's bill folder below "清单库"
    const wchar_t* quotaGuid;
    const wchar_t* quotaName;    // also the norm library's file name without ".dek" and the model's quota model
    const wchar_t* quotaFolder;  // the fetcher's specialty folder of the norm library
    int quotaNumber;             // the norm library's folder number below it
};

inline constexpr InstallLibrarySettings kInstallLibraries = {
    L"7D3E2A10-0C4B-4F7A-9B51-QA2013000001", L"通用安装工程工程量计算规范", L"安装",
    L"7D3E2A10-0C4B-4F7A-9B51-DA20170000001", L"通用安装工程消耗量定额", L"安装", 1,
};

}  // namespace ModelFixtureGen
