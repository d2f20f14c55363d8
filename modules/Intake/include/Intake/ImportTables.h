#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The text rules of the import tables the server reads: UTF-8 without a byte-order mark, one row per
// line, TAB between fields, CR LF after every row (the last too), no header row.
namespace intake {

// "\N" for an empty text: a value the server may take as missing.
KVX_API CString NullField(const CString& text);
// Backslash doubled first, then TAB, LF and CR as "\t", "\n", "\r"; a field of exactly "\N" stays.
KVX_API CString EscapeField(const CString& text);

// One row: fields escaped and joined by TAB, then CR LF, as the UTF-8 bytes of the table file. The
// row is built in a buffer of the thread that keeps its room from row to row, so a thread builds one
// row at a time.
class KVX_API TableRow {
public:
    TableRow& Text(const CString& text);        // escaped
    TableRow& Nullable(const CString& text);    // NullField, then escaped
    TableRow& Int(long long value);             // "%d"
    TableRow& Fixed(double value, int places);  // "%.6f", "%.2f"
    // Appends the row to the table's bytes.
    void AppendTo(std::string& table) const;

    TableRow();

private:
    void Separate();
    std::string& line_;
    bool first_ = true;
};

// The code of a data kind (0 to 16); another kind has the empty text.
KVX_API CString GetDataKindCode(int kind);
// The factor of a model table: rounded to six decimals through a 64-bit integer.
KVX_API double RoundFactor(double unitQuantity);
// The leading number of a text; no number reads as 0.
KVX_API double LeadingNumber(const CString& text);

// The 25 table names, each following the GUID of its file's name.
namespace table {
inline constexpr const wchar_t* kTjModel = L".tmp_import_tjswl_model";
inline constexpr const wchar_t* kTjDel = L".tmp_import_tjswl_del";
inline constexpr const wchar_t* kTjUser = L".tmp_import_tjswl_usrdata";
inline constexpr const wchar_t* kTjConR = L".tmp_import_tj_con_r";
inline constexpr const wchar_t* kTjConFc = L".tmp_import_tj_con_fc";
inline constexpr const wchar_t* kTjQdUser = L".tmp_import_tjqd_usrdata";
inline constexpr const wchar_t* kTjDeUser = L".tmp_import_tjde_usrdata";
inline constexpr const wchar_t* kAzAModel = L".tmp_import_azswl_a_model";
inline constexpr const wchar_t* kAzSsModel = L".tmp_import_azswl_ss_model";
inline constexpr const wchar_t* kAzConR = L".tmp_import_az_con_r";
inline constexpr const wchar_t* kAzConC = L".tmp_import_az_con_c";
inline constexpr const wchar_t* kAzConF = L".tmp_import_az_con_f";
inline constexpr const wchar_t* kAzConS = L".tmp_import_az_con_s";
inline constexpr const wchar_t* kAzQdUser = L".tmp_import_azqd_usrdata";
inline constexpr const wchar_t* kAzDeUser = L".tmp_import_azde_usrdata";
inline constexpr const wchar_t* kGjJointModel = L".tmp_import_gjswl_joint_model";
inline constexpr const wchar_t* kGjSummaryModel = L".tmp_import_gjswl_summary_model";
inline constexpr const wchar_t* kGjConR = L".tmp_import_gj_con_r";
inline constexpr const wchar_t* kGjConCt = L".tmp_import_gj_con_ct";
inline constexpr const wchar_t* kGjQdUser = L".tmp_import_gjqd_usrdata";
inline constexpr const wchar_t* kGjDeUser = L".tmp_import_gjde_usrdata";
inline constexpr const wchar_t* kQddePrice = L".tmp_import_qddeprice";
inline constexpr const wchar_t* kQddeModel = L".tmp_import_qdde_model";
inline constexpr const wchar_t* kQddePriceDel = L".tmp_import_qddeprice_del";
inline constexpr const wchar_t* kQddeDel = L".tmp_import_qdde_del";
}  // namespace table

// All 25, in the order above.
KVX_API const std::vector<CString>& AllTableNames();

}  // namespace intake
