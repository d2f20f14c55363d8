/*
 * Translates single beam settings between the SG and YS schemes, with one converter class per pair
 * of names. CreateCalcSettingValHandler picks the handler of a beam kind and has it fill its list;
 * the caller then finds a converter by SG or YS name and passes it the value with the whole table.
 * Converters keep no state but their two names, so whatever else they need is read from the table
 * or appended to it. List order matters, because lookups stop at the first match.
 */
#include "Converters.h"

#include "SettingText.h"

namespace PLATFORM_SWITCH {

namespace {

// Upper-cases the whole value before replacing, so the patterns must be given in capitals and
// other letters of the value change too: "lni/3" with LNI to LN gives "LN/3".
CString UpperLn(const CString& value, const wchar_t* from, const wchar_t* to)
{
    CString text = ToUpperText(value);
    ReplaceAllText(text, from, to);
    return text;
}

// The picture-data value of a composite value's name.
struct Picture {
    // Parses once, so a converter can look up several names without splitting the text again.
    explicit Picture(const CString& value) : parsed(ParseCompositeValue(value)) {}
    CString operator()(const wchar_t* name) const { return GetSettingValue(parsed.pairs, name); }
    CompositeValue parsed;
};

// Declares a converter whose two directions are defined out of line further down. ConvertValue is
// not declared, so these classes keep the base's unchanged value unless a subclass overrides it.
#define KVX_CONVERTER(Class)                                                           \
    class Class : public ICompatibleCalcSettingVal {                                   \
    public:                                                                            \
        using ICompatibleCalcSettingVal::ICompatibleCalcSettingVal;                    \
        CString SGToYSValue(const CString& value, CStringArray& table) const override; \
        CString YSToSGValue(const CString& value, CStringArray& table) const override; \
    };

}  // namespace

// Only the name differs between the schemes.
class CompatibleCalcSettingVarName : public ICompatibleCalcSettingVal {
public:
    using ICompatibleCalcSettingVal::ICompatibleCalcSettingVal;
    CString SGToYSValue(const CString& value, CStringArray&) const override { return value; }
    CString YSToSGValue(const CString& value, CStringArray&) const override { return value; }
};
class CCalcSettingSG40AndYS28 : public CompatibleCalcSettingVarName {
    using CompatibleCalcSettingVarName::CompatibleCalcSettingVarName;
};

KVX_CONVERTER(CCalcSettingSG14AndYS33)
KVX_CONVERTER(CCalcSettingSG18AndYS6)
KVX_CONVERTER(CCalcSettingSG19AndYS13_14)
KVX_CONVERTER(CCalcSettingSG35AndYS39Base)
KVX_CONVERTER(CCalcSettingSG72AndYS34)
KVX_CONVERTER(CCalcSettingSG74AndYS35)
KVX_CONVERTER(CCalcSettingSG75AndYS36)
KVX_CONVERTER(CCalcSettingSG84AndYS30)
KVX_CONVERTER(CCalcSettingISZHMG)
KVX_CONVERTER(CCalcSettingSG27AndYS28_WM)
KVX_CONVERTER(CCalcSettingSG28AndYS23_24_WM_CL)
KVX_CONVERTER(CCalcSettingSG31AndYS3_CL)

class CCalcSettingSG35AndYS39 : public CCalcSettingSG35AndYS39Base {
public:
    using CCalcSettingSG35AndYS39Base::CCalcSettingSG35AndYS39Base;
    // Used when names stay in SG form and only values are adapted. The selection index is left
    // alone; just the underscore in the picture-data name goes, so "GSPC_1" becomes "GSPC1" while
    // "GSPC_2" is kept.
    CString ConvertValue(const CString& value, CStringArray&) const override
    {
        CString text = value;
        ReplaceAllText(text, L"GSPC_1", L"GSPC1");
        return text;
    }
};
// Takes over the LNI and LN exchange in both directions, as do the two classes after it.
class CCalcSettingSG37AndYS5 : public CCalcSettingSG18AndYS6 {
    using CCalcSettingSG18AndYS6::CCalcSettingSG18AndYS6;
};
class CCalcSettingSG51AndYS18 : public CCalcSettingSG18AndYS6 {
    using CCalcSettingSG18AndYS6::CCalcSettingSG18AndYS6;
};
class CCalcSettingSG52AndYS19 : public CCalcSettingSG18AndYS6 {
    using CCalcSettingSG18AndYS6::CCalcSettingSG18AndYS6;
};
// Like the two classes after it, changes LNI to LN on the way to YS and hands the value back
// unchanged on the way to SG.
class CCalcSettingSG32AndYS5_CL : public CCalcSettingSG31AndYS3_CL {
    using CCalcSettingSG31AndYS3_CL::CCalcSettingSG31AndYS3_CL;
};
class CCalcSettingSG33AndYS4_CL : public CCalcSettingSG31AndYS3_CL {
    using CCalcSettingSG31AndYS3_CL::CCalcSettingSG31AndYS3_CL;
};
class CCalcSettingSG34AndYS6_CL : public CCalcSettingSG31AndYS3_CL {
    using CCalcSettingSG31AndYS3_CL::CCalcSettingSG31AndYS3_CL;
};
// The companion name is built from the SG name given at registration, so "SHPJ" works with
// "SHPJDIA" without code of its own.
class CCalcSettingSG29AndYS11_12 : public CCalcSettingSG19AndYS13_14 {
    using CCalcSettingSG19AndYS13_14::CCalcSettingSG19AndYS13_14;
};
class CCalcSettingSG30AndYS3 : public CCalcSettingSG19AndYS13_14 {
public:
    using CCalcSettingSG19AndYS13_14::CCalcSettingSG19AndYS13_14;
    // Replaces the max-expression handling of the base class, so no companion pair is appended for
    // this setting.
    CString SGToYSValue(const CString& value, CStringArray&) const override { return UpperLn(value, L"LNI", L"LN"); }
    CString YSToSGValue(const CString& value, CStringArray&) const override { return value; }
};
class CCalcSettingSG31AndYS4 : public CCalcSettingSG30AndYS3 {
    using CCalcSettingSG30AndYS3::CCalcSettingSG30AndYS3;
};

class CCalcSettingSG20AndYS29 : public ICompatibleCalcSettingVal {
public:
    using ICompatibleCalcSettingVal::ICompatibleCalcSettingVal;
    // Yields the SG phrase for a yes or no value; whatever is not exactly "是" counts as no.
    CString ConvertValue(const CString& value, CStringArray&) const override
    {
        return value == L"是" ? L"第一个接头在跨中连接，其余按定尺长度排列" : L"不拆分";
    }
    CString SGToYSValue(const CString& value, CStringArray& table) const override
    {
        // Another setting of the same table overrules this one: with ISXIELIANG at "1" the result
        // is "0" even for "是". No converter renames ISXIELIANG, so it is found wherever it stands
        // in the table.
        if (GetSettingValue(table, L"ISXIELIANG") == L"1") return L"0";
        return value == L"是" ? L"1" : L"0";
    }
    CString YSToSGValue(const CString& value, CStringArray&) const override { return value; }
};

class CCalcSettingSG41AndYS32 : public ICompatibleCalcSettingVal {
public:
    using ICompatibleCalcSettingVal::ICompatibleCalcSettingVal;
    CString SGToYSValue(const CString& value, CStringArray&) const override
    {
        // Just the exact phrase gives "1"; other text, an empty value included, gives "0".
        return value == L"连通抽取" ? L"1" : L"0";
    }
    CString YSToSGValue(const CString& value, CStringArray&) const override { return value; }
};

// The default for settings whose value needs no adapting when names are kept. SBJLJP and TLPJXSXZ
// have converters that override it.
CString ICompatibleCalcSettingVal::ConvertValue(const CString& value, CStringArray&) const { return value; }

// Maps two known phrases to "1" and "2"; unknown or empty text falls back to "0".
CString CCalcSettingSG14AndYS33::SGToYSValue(const CString& value, CStringArray&) const
{
    if (value == L"当连续跨净长+锚固长度<=定尺长度时连续") return L"1";
    if (value == L"下部联通抽取") return L"2";
    return L"0";
}

// Matches the YS phrases, not the digits that SGToYSValue writes, so a value of "1" ends in the
// last phrase like any other unmatched text.
CString CCalcSettingSG14AndYS33::YSToSGValue(const CString& value, CStringArray&) const
{
    if (value == L"连续长度+2锚固长度<=定尺长度时连续") return L"当连续跨净长+锚固长度<=定尺长度时连续";
    if (value == L"连通抽取") return L"下部联通抽取";
    return L"遇支座下部钢筋全部断开锚固";
}

CString CCalcSettingSG18AndYS6::SGToYSValue(const CString& value, CStringArray&) const
{
    return UpperLn(value, L"LNI", L"LN");
}
// The reverse exchange: "LN/3" becomes "LNI/3", again with the whole value in capitals.
CString CCalcSettingSG18AndYS6::YSToSGValue(const CString& value, CStringArray&) const
{
    return UpperLn(value, L"LN", L"LNI");
}

CString CCalcSettingSG31AndYS3_CL::SGToYSValue(const CString& value, CStringArray&) const
{
    return UpperLn(value, L"LNI", L"LN");
}
CString CCalcSettingSG31AndYS3_CL::YSToSGValue(const CString& value, CStringArray&) const { return value; }

// The companion setting holds the second argument of the max expression ("XPJ" with "XPJDIA").
CString CCalcSettingSG19AndYS13_14::SGToYSValue(const CString& value, CStringArray& table) const
{
    const CString companion = GetSGName() + L"DIA";
    // For XPJ, a max expression of 25 and 20 returns 25 and appends the pair XPJDIA, 20. Name and
    // value are always appended together, which keeps names on even positions.
    if (auto max = ParseMaxExpression(value)) {
        table.Add(companion);
        table.Add(max->second);
        return max->first;
    }
    // Without a max expression the value serves as both arguments: 25 stays 25 and the companion
    // is 25 as well, so YSToSGValue would give "Max(25,25)".
    table.Add(companion);
    table.Add(value);
    return value;
}

// Joins the value with the companion read from the table, so 25 with XPJDIA at 20 gives
// "Max(25,20)". The companion pair itself stays in the table.
CString CCalcSettingSG19AndYS13_14::YSToSGValue(const CString& value, CStringArray& table) const
{
    return L"Max(" + value + L"," + GetSettingValue(table, GetSGName() + L"DIA") + L")";
}

namespace {

// Returns the text between "Sel▲" and the next "▲", so "Sel▲3▲Pic_Data▲" gives "3". A missing
// marker or a missing end gives "2". The marker may stand anywhere, so a leading "▲" does no harm.
CString SelText(const CString& value)
{
    const std::size_t sel = value.find(L"Sel▲");
    // The offset below is the length of the marker, four characters.
    if (sel == CString::npos) return L"2";
    const std::size_t start = sel + 4, end = value.find(L"▲", start);
    if (end == CString::npos) return L"2";
    return value.substr(start, end - start);
}

}  // namespace

// Carries over the selection alone; picture data in the SG value is dropped, and YSToSGValue
// builds it anew.
CString CCalcSettingSG35AndYS39Base::SGToYSValue(const CString& value, CStringArray&) const
{
    return L"Sel▲" + MapSGIndexToYS(SelText(value)) + L"▲";
}

CString CCalcSettingSG35AndYS39Base::YSToSGValue(const CString& value, CStringArray&) const
{
    // The unmapped YS index is kept because the picture data is built from it, while the selection
    // gets the mapped SG index. Passing the mapped one to both would change the data.
    const CString s = SelText(value);
    return L"Sel▲" + MapYSIndexToSG(s) + L"▲Pic_Data▲" + BuildGSPCPicData(s) + L"▲";
}

CString CCalcSettingSG72AndYS34::SGToYSValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    // Two SG counts become one YS number, the first counting double: ZHEGU1 3 and ZHEGU2 1 give 7.
    const int z = 2 * ReadLeadingNumber(v(L"ZHEGU1")) + ReadLeadingNumber(v(L"ZHEGU2"));
    // The separators here and in the other composite values are a backslash followed by the letter
    // t, two characters and not a tab.
    return L"Sel▲0▲Pic_Data▲NCWZ\\t" + v(L"BENDLEN") + L"\\tNCMG\\t" + v(L"MAOLEN") + L"\\tZDFJGJ\\t" +
           CString(std::to_wstring(z)) + L"\\t▲";
}

CString CCalcSettingSG72AndYS34::YSToSGValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    const int a = ReadLeadingNumber(v(L"ZDFJGJ"));
    // Splits the number back so that 2 * q + r is still a: 7 gives 3 and 1.
    int q = a / 2, r = a - 2 * q;
    // ZHEGU1 is held to at most 3 and the excess moves to ZHEGU2. For 10, q is 5 and r is 0; r
    // becomes 4 and q becomes 3, which still adds up to 10.
    if (q > 3) {
        r += 2 * q - 6;
        q = 3;
    }
    return L"▲Sel▲0▲Pic_Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t" + CString(std::to_wstring(q)) +
           L"\\tZHEGU2\\t" + CString(std::to_wstring(r)) + L"\\tMAOLEN\\t" + v(L"NCMG") + L"\\tBENDLEN\\t" +
           v(L"NCWZ") + L"\\t▲";
}

// Pairs XIA with YJXB and YAO with YJMID for both the MG and WZ entries. YSToSGValue must keep the
// same pairing, or values would change places on the way back.
CString CCalcSettingSG74AndYS35::SGToYSValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    return L"Sel▲0▲Pic_Data▲YJXBMG\\t" + v(L"MAOLENXIA") + L"\\tYJMIDMG\\t" + v(L"MAOLENYAO") + L"\\tYJXBWZ\\t" +
           v(L"BENDLENXIA") + L"\\tYJMIDWZ\\t" + v(L"BENDLENYAO") + L"\\t▲";
}

CString CCalcSettingSG74AndYS35::YSToSGValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    const CString head =
        L"▲Sel▲0▲Pic_Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t0\\tZHEGU2\\t0\\tMAOLENXIA\\t";
    // A negative selection means there is no picture data to copy from, so fixed lengths are
    // written instead.
    if (v.parsed.selection < 0) return head + L"LAE\\tBENDLENXIA\\t20*d\\tMAOLENYAO\\tLAE\\tBENDLENYAO\\t20*d\\t▲";
    return head + v(L"YJXBMG") + L"\\tBENDLENXIA\\t" + v(L"YJXBWZ") + L"\\tMAOLENYAO\\t" + v(L"YJMIDMG") +
           L"\\tBENDLENYAO\\t" + v(L"YJMIDWZ") + L"\\t▲";
}

// Here YAO goes with YINJSHB and SHANG with YINJMID, unlike the pairing of SUNKUA, where YAO goes
// with the MID entries. Both directions of this class use the same pairing.
CString CCalcSettingSG75AndYS36::SGToYSValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    // Uses fixed YS lengths for a negative selection; YSToSGValue does the same with its own
    // spelling, "LAE" in place of "1*Lae".
    if (v.parsed.selection < 0)
        return L"Sel▲0▲Pic_Data▲YINJSHBMG\\t1*Lae\\tYINJMIDMG\\t1*Lae\\tYINJSHBWZ\\t20*d\\tYINJMIDWZ\\t20*d\\t▲";
    return L"Sel▲0▲Pic_Data▲YINJSHBMG\\t" + v(L"MAOLENYAO") + L"\\tYINJMIDMG\\t" + v(L"MAOLENSHANG") +
           L"\\tYINJSHBWZ\\t" + v(L"BENDLENYAO") + L"\\tYINJMIDWZ\\t" + v(L"BENDLENSHANG") + L"\\t▲";
}

CString CCalcSettingSG75AndYS36::YSToSGValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    const CString head =
        L"▲Sel▲0▲Pic_Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t0\\tZHEGU2\\t0\\tMAOLENSHANG\\t";
    if (v.parsed.selection < 0) return head + L"LAE\\tBENDLENSHANG\\t20*d\\tMAOLENYAO\\tLAE\\tBENDLENYAO\\t20*d\\t▲";
    return head + v(L"YINJMIDMG") + L"\\tBENDLENSHANG\\t" + v(L"YINJMIDWZ") + L"\\tMAOLENYAO\\t" + v(L"YINJSHBMG") +
           L"\\tBENDLENYAO\\t" + v(L"YINJSHBWZ") + L"\\t▲";
}

CString CCalcSettingSG84AndYS30::SGToYSValue(const CString& value, CStringArray&) const
{
    const std::vector<CString> pieces = SplitText(value, L",");
    // The value alternates names and flags, so flags stand on odd positions. One "0" among them
    // decides the result: "底筋,1,面筋,0," gives "0". An empty value has no flags and gives "1".
    for (std::size_t i = 1; i < pieces.size(); i += 2)
        if (pieces[i] == L"0") return L"0";
    return L"1";
}

// One YS answer sets all six flags alike, so a mixed SG choice cannot be restored from it. The
// test is for the phrase "是"; a "1" gives zeros.
CString CCalcSettingSG84AndYS30::YSToSGValue(const CString& value, CStringArray&) const
{
    return value == L"是" ? L"底筋,1,面筋,1,腰筋,1,支座负筋,1,架立筋,1,吊筋,1,"
                          : L"底筋,0,面筋,0,腰筋,0,支座负筋,0,架立筋,0,吊筋,0,";
}

// The two schemes ask the question the opposite way round, so the answer is inverted: "1" gives
// "0" and all other text gives "1".
CString CCalcSettingISZHMG::SGToYSValue(const CString& value, CStringArray&) const
{
    return value == L"1" ? L"0" : L"1";
}
// Inverts as well, but on phrases instead of digits.
CString CCalcSettingISZHMG::YSToSGValue(const CString& value, CStringArray&) const
{
    return value == L"是" ? L"否" : L"是";
}

CString CCalcSettingSG27AndYS28_WM::SGToYSValue(const CString& value, CStringArray&) const
{
    const Picture v(value);
    // The stored length counts only under selection 1; every other selection stands for the fixed
    // expression.
    return v.parsed.selection == 1 ? v(L"WSBHWZ2") : CString(L"1.7*Lae-H");
}

CString CCalcSettingSG27AndYS28_WM::YSToSGValue(const CString& value, CStringArray&) const
{
    // Writes selection 1 because that is the one under which SGToYSValue reads WSBHWZ2.
    return L"Sel▲1▲Pic_Data▲WSBHWZ2\\t" + value + L"\\t▲";
}

// One SG setting holds what YS keeps in "NWMG1" and "WZBSH".
CString CCalcSettingSG28AndYS23_24_WM_CL::SGToYSValue(const CString& value, CStringArray& table) const
{
    // Old pairs are marked before the new WZBSH is appended, so the marking cannot hit the new
    // pair. The pair being converted still bears its SG name here and gets the name NWMG1 only
    // after this method returns.
    MarkSettingRemoved(table, L"NWMG1");
    MarkSettingRemoved(table, L"WZBSH");
    const Picture v(value);
    table.Add(L"WZBSH");
    table.Add(v(L"GKWZC"));
    return v(L"DKMRC");
}

// The value is that of NWMG1 and becomes DKMRC; GKWZC comes from the WZBSH pair, which is left in
// the table.
CString CCalcSettingSG28AndYS23_24_WM_CL::YSToSGValue(const CString& value, CStringArray& table) const
{
    return L"Sel▲0▲Pic_Data▲DKMRC\\t" + value + L"\\tGKWZC\\t" + GetSettingValue(table, L"WZBSH") + L"\\t▲";
}

// Compares whole names exactly and returns null when none matches. The pointer belongs to the
// handler and must not outlive it.
const ICompatibleCalcSettingVal* CompatibleCalcSettingValHandler::FindBySGName(const CString& name) const
{
    for (const auto& v : m_vals)
        if (v->GetSGName() == name) return v.get();
    return nullptr;
}

const ICompatibleCalcSettingVal* CompatibleCalcSettingValHandler::FindByYSName(const CString& name) const
{
    for (const auto& v : m_vals)
        if (v->GetYSName() == name) return v.get();
    return nullptr;
}

namespace {

// The converters every beam kind has, in list order; the kind's own come between the common ones
// and the renamed names.
template <typename T>
void Add(std::vector<std::unique_ptr<ICompatibleCalcSettingVal>>& vals, const wchar_t* sg, const wchar_t* ys)
{
    // Builds the converter through the inherited two-name constructor. The SG name comes first;
    // swapping the two would still compile.
    vals.push_back(std::make_unique<T>(sg, ys));
}

void AddCommon(std::vector<std::unique_ptr<ICompatibleCalcSettingVal>>& vals)
{
    Add<CCalcSettingSG14AndYS33>(vals, L"XBJMGFS", L"XOPEN");
    // Where both names are equal, as here, the pair keeps its name and only the value can change.
    Add<CCalcSettingSG19AndYS13_14>(vals, L"XPJ", L"XPJ");
    Add<CCalcSettingSG20AndYS29>(vals, L"SBJLJP", L"GUANTDJ");
    Add<CCalcSettingSG29AndYS11_12>(vals, L"SHPJ", L"SHPJ");
    Add<CCalcSettingSG35AndYS39>(vals, L"TLPJXSXZ", L"XTXBPJLX");
    Add<CCalcSettingSG40AndYS28>(vals, L"LAJINVALUE", L"YAOJSETTING");
    Add<CCalcSettingSG41AndYS32>(vals, L"YJLJFS", L"RADIOYJ");
    Add<CCalcSettingSG72AndYS34>(vals, L"HORKUA", L"Node_SPZLSET");
    Add<CCalcSettingSG74AndYS35>(vals, L"SUNKUA", L"Node_YJSET");
    Add<CCalcSettingSG75AndYS36>(vals, L"MOONKUA", L"Node_YINJSET");
    Add<CCalcSettingSG84AndYS30>(vals, L"UNITGJ", L"ISUNITE");
    Add<CCalcSettingISZHMG>(vals, L"ISZHMG", L"ISZHMG");
    Add<CCalcSettingSG18AndYS6>(vals, L"NOMG", L"NOMG");
    Add<CCalcSettingSG51AndYS18>(vals, L"JAMIN1", L"JAMIN1");
    Add<CCalcSettingSG52AndYS19>(vals, L"JAMIN2", L"JAMIN2");
    Add<CCalcSettingSG30AndYS3>(vals, L"RATIO1", L"RATIO1");
    Add<CCalcSettingSG31AndYS4>(vals, L"RATIO2", L"RATIO2");
    Add<CCalcSettingSG37AndYS5>(vals, L"RATIOXB", L"RATIOXB");
}

void AddRenamed(std::vector<std::unique_ptr<ICompatibleCalcSettingVal>>& vals, bool arcLength)
{
    Add<CompatibleCalcSettingVarName>(vals, L"BZDJJJ", L"FIXDJ");
    Add<CompatibleCalcSettingVarName>(vals, L"GZYJMGCD", L"YIAOJBSH");
    Add<CompatibleCalcSettingVarName>(vals, L"GZWZBSH", L"YIAOJWZ");
    Add<CompatibleCalcSettingVarName>(vals, L"LAJINLENEXP", L"LGJJSGS");
    // The secondary beam's handler is the only one that asks for this name; for the other kinds
    // the setting stays untouched.
    if (arcLength) Add<CompatibleCalcSettingVarName>(vals, L"ARCXBZHLEN", L"XBHLEN");
}

}  // namespace

// Appends without clearing, so it is meant to run once per handler, as CreateCalcSettingValHandler
// does.
void CompatibleCalcSettingValHandlerForLCKJL::InitSettingVals()
{
    AddCommon(m_vals);
    AddRenamed(m_vals, false);
}

void CompatibleCalcSettingValHandlerForWMKJL::InitSettingVals()
{
    AddCommon(m_vals);
    Add<CCalcSettingSG27AndYS28_WM>(m_vals, L"WMLTYPE", L"WMDUAN");
    Add<CCalcSettingSG28AndYS23_24_WM_CL>(m_vals, L"GDKGZ", L"NWMG1");
    AddRenamed(m_vals, false);
}

void CompatibleCalcSettingValHandlerForCL::InitSettingVals()
{
    AddCommon(m_vals);
    // RATIO1 and RATIO2 are also YS names of common converters added earlier. A lookup by YS name
    // therefore finds those and keeps RATIO1 as the SG name, while the RATIOZJ1 and RATIODB1
    // converters are reached by SG name alone.
    Add<CCalcSettingSG31AndYS3_CL>(m_vals, L"RATIOZJ1", L"RATIO1");
    Add<CCalcSettingSG32AndYS5_CL>(m_vals, L"RATIOZJ2", L"RATIO12");
    Add<CCalcSettingSG33AndYS4_CL>(m_vals, L"RATIODB1", L"RATIO2");
    Add<CCalcSettingSG34AndYS6_CL>(m_vals, L"RATIODB2", L"RATIO22");
    Add<CCalcSettingSG28AndYS23_24_WM_CL>(m_vals, L"GDKGZ", L"NWMG1");
    AddRenamed(m_vals, true);
}

std::unique_ptr<CompatibleCalcSettingValHandler> CreateCalcSettingValHandler(const CString& beamKind)
{
    std::unique_ptr<CompatibleCalcSettingValHandler> handler;
    if (beamKind == L"楼层框架梁") handler = std::make_unique<CompatibleCalcSettingValHandlerForLCKJL>();
    else if (beamKind == L"屋面框架梁") handler = std::make_unique<CompatibleCalcSettingValHandlerForWMKJL>();
    else if (beamKind == L"次梁") handler = std::make_unique<CompatibleCalcSettingValHandlerForCL>();
    // Called after construction because the list is filled by a virtual method of the concrete
    // handler, which a base constructor could not reach.
    if (handler) handler->InitSettingVals();
    return handler;
}

}  // namespace PLATFORM_SWITCH
