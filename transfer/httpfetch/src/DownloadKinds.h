#pragma once

// The texts the transfer manager's records carry for the kind of download and of project.
namespace httpfetch {

inline constexpr const wchar_t* kKindOpenProject = L"打开工程";
inline constexpr const wchar_t* kKindViewReport = L"查看报表";
inline constexpr const wchar_t* kKindQuantity3D = L"算量三维";
inline constexpr const wchar_t* kKindCost3D = L"造价三维";

inline constexpr const wchar_t* kTypeCost = L"造价工程";
inline constexpr const wchar_t* kTypeCivil = L"土建预算";
inline constexpr const wchar_t* kTypeRebar = L"钢筋预算";
inline constexpr const wchar_t* kTypeInstall = L"安装预算";

// The download notices the file service keeps.
inline constexpr const wchar_t* kNoticeStarted = L"1";
inline constexpr const wchar_t* kNoticeEnded = L"2";

}  // namespace httpfetch
