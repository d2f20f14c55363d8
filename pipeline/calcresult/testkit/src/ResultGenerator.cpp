/*
 * Builds result sets whose content follows from the options alone, so two calls with equal options
 * give equal sets. GenerateResultSet nests floors, components, attribute sets, records and
 * results, and adds one entry per result that points into the row vectors by index. MakeResult
 * varies the list texts by remainders of the record and result numbers, so that many shapes occur
 * in a small set. EntryText turns one entry and its six rows into a single text for comparison
 * after a load. QVRESULT_V1 switches which fields are filled and printed.
 */
#include "QVResultTestKit/ResultGenerator.h"

#include "database/ListText.h"

namespace QVResultTestKit {
namespace {

#ifdef QVRESULT_V1
const wchar_t* kPaths[] = {L"L\\KL", L"Z\\KZ", L"Q\\TQ", L"B\\XB", L"L\\CL", L"J\\DL", L"L\\QL", L"M\\M"};
#else
// Picked with comp % 8, so the number of elements and that divisor must change together.
const int kTypes[] = {22, 11, 61, 41, 109, 35, 1010, 72};
#endif
const wchar_t* kGrades[] = {L"C20", L"C25", L"C30", L"C35"};

// `record` is the record's number in the whole set, `n` the result's place within the record,
// `listIndex` the record's place within its attribute set.
std::unique_ptr<ResultRow> MakeResult(int record, int n, bool bill, int listIndex)
{
    auto r = std::make_unique<ResultRow>();
    // Steps of 1/2 and 1/8 are exact in binary: record 3, n 1 gives 1.625, without rounding noise
    // in a comparison.
    const double v = record * 0.5 + n * 0.125;
    r->ResultItems = {
        {0, L"砼等级", kGrades[record % 4], 0}, {1, L"长度", L"L", 3.25 + n}, {2, L"截面", L"0.2*0.3", v}};
    r->ResultZengJias = {{3, 1, v, L"增加", {{L"梁头", {{L"KL1", L"0.3*0.2", 0.06}, {L"KL2", L"0.3*0.25", 0.075}}}}}};
    // Odd results alone get deductions, so empty and filled lists both occur in a record with two
    // or more results.
    if (n % 2)
        r->ResultKouJians = {
            {5, 2, 0.5, L"扣门窗", {{L"M1", {{L"M1021", L"1.0*2.1", 2.1}}}, {L"C1", {{L"C1515", L"1.5*1.5", 2.25}}}}}};
    r->CalResultType = n % 3;
    // Sparse on purpose of variety: records 3, 10, 17 and so on, each at its second result, have a
    // user edit; the rest have none.
    if (record % 7 == 3 && n == 1) r->UserEditResult[2] = L"12.5";
#ifdef QVRESULT_V1
    (void)bill;
    (void)listIndex;
#else
    r->UnitType = record % 3;
    r->MutiType = 1 + n % 2;
    r->IsQD = bill;
    if (bill) {
        // Records 0, 5, 10 and so on give their bill a single text, the others a list of pairs, so
        // both category forms are covered.
        r->Category.Single = record % 5 == 0;
        if (r->Category.Single) r->Category.Text = L"综合";
        else r->Category.Pairs = {{L"材质", L"砼"}, {L"部位", L"墙身"}};
    } else {
        // The second item has a kind and a value but an empty name, the case a category text shows
        // as "<做法>".
        r->NormCategory = {{L"材质", L"混凝土", kGrades[n % 4]}, {L"做法", L"", L"现浇"}};
    }
    r->QdListIndex = listIndex;
#endif
    return r;
}

}  // namespace

// The counts multiply: 20 * 250 = 5,000 components, * 2 = 10,000 attribute sets, * 2 = 20,000
// records, * 5 = 100,000 results.
GeneratorOptions BenchmarkOptions()
{
    GeneratorOptions o;
    o.engRows = 40;
    o.floors = 20;
    o.componentsPerFloor = 250;
    o.attrsPerComponent = 2;
    o.recordsPerAttr = 2;
    o.resultsPerRecord = 5;
    return o;
}

// With any results to make, engRows must be above 0, since it is the divisor that spreads the
// entries over the engineering rows.
CalResultSet GenerateResultSet(const GeneratorOptions& o)
{
    CalResultSet set;
    for (int i = 0; i < o.engRows; ++i) {
        EngRow e;
#ifdef QVRESULT_V1
        e.QDCode = CString::Formatted(L"%d", 10401000 + i);  // integer codes in version 3
        e.DECode = CString::Formatted(L"%d", 4000 + i);
#else
        // Two digits at least: row 5 gives "010401005".
        e.QDCode = CString::Formatted(L"0104010%02d", i);
        e.DECode = CString::Formatted(L"A4-%d", i);
#endif
        e.QDName = CString::Formatted(L"清单项目%d", i);
        e.DEName = CString::Formatted(L"定额子目%d", i);
        e.IsQD = o.isQD;
        e.OutDesignLevel = -0.45;
        // Differs by row, so mixed-up rows show in EntryText: row 5 has -0.35.
        e.NaturalLevel = -0.3 - i * 0.01;
        set.Engs.push_back(e);
    }
    for (int f = 0; f < o.floors; ++f) {
        FloorRow floor;
        floor.EngFloor = CString::Formatted(L"%dF", f + 1);
        floor.QualityFloor = CString::Formatted(L"第%d层", f + 1);
        floor.FloorUnderLevel = f * 3.0;
        floor.FloorHeight = 3.0;
        set.Floors.push_back(floor);
        for (int k = 0; k < o.componentsPerFloor; ++k) {
            // Taken before the push, so it is the index this component will have. It runs on
            // across floors: with 3 per floor, the first one on the second floor is 3 and its GUID
            // "G-0001-000003".
            const int comp = static_cast<int>(set.Components.size());
            ComponentRow c;
            c.EngFloor = floor.EngFloor;
            c.CompGUID = CString::Formatted(L"%s-%04d-%06d", o.tag, f, comp);
            c.AxisPosition = CString::Formatted(L"A-%d/%d", k, k + 1);
#ifdef QVRESULT_V1
            c.CompIndex = kPaths[comp % 8];
            c.DispName = CString::Formatted(L"构件%d", comp);
#else
            c.CompType = kTypes[comp % 8];
#endif
            // The kind 5 relation is built like a GUID from this floor's number and the next
            // component number; the kind 3 relation carries plain texts.
            c.RelativeItems = {{5, CString::Formatted(L"%s-%04d-%06d", o.tag, f, comp + 1), floor.EngFloor, L"", L""},
                               {3, L"边", L"1", L"2", L""}};
            c.AddInfoItems = {{1, L"附加"}};
            set.Components.push_back(c);
            for (int a = 0; a < o.attrsPerComponent; ++a) {
                const int attr = static_cast<int>(set.Attrs.size());
                AttrRow row;
#ifdef QVRESULT_V1
                row.AttrName = CString::Formatted(L"%s~属性%d", c.CompGUID, a);
#else
                // The last value is the set-wide attribute index, which keeps identities distinct
                // across components.
                row.Identity = {c.CompGUID, L"属性", CString::Formatted(L"%d", a), attr};
#endif
                row.SectCode = a;
                row.DispName = CString::Formatted(L"截面%d", attr % 13);
                row.Paramters = {{L"", L"ConcreteGrade", kGrades[attr % 4]}, {L"", L"Thick", L"200"}};
#ifndef QVRESULT_V1
                row.MainAttrGUID = CString::Formatted(L"M-%d", attr);
                // A component's first attribute set gets -1 and later ones 310, so rows with and
                // without a sub type occur.
                row.SubCompType = a == 0 ? -1 : 310;
#endif
                set.Attrs.push_back(row);
                for (int r = 0; r < o.recordsPerAttr; ++r) {
                    const int record = static_cast<int>(set.AttrRecords.size());
                    AttrRecordRow rec;
#ifdef QVRESULT_V1
                    // In this build the record row carries the bill flag, list position and unit
                    // fields that MakeResult otherwise puts on the result.
                    rec.AttrName = row.AttrName;
                    rec.IsQD = o.isQD;
                    rec.QDIndex = r;
                    rec.UnitType = record % 3;
                    rec.MutiType = 1 + record % 2;
#else
                    rec.RefGUID = CString::Formatted(L"%s-R-%07d", o.tag, record);
#endif
                    rec.Index = CString::Formatted(L"%03d", r + 1);
                    rec.Name = r % 2 ? L"模板" : L"混凝土";
                    rec.Unit = r % 2 ? L"m2" : L"m3";
                    // Even records are concrete in m3 with item type 95, which carries a concrete
                    // grade; odd ones are formwork in m2 with 96, which does not.
                    rec.ItemType = r % 2 ? 96 : 95;
                    rec.Expression = L"L*B*H";
                    set.AttrRecords.push_back(rec);
                    for (int n = 0; n < o.resultsPerRecord; ++n) {
                        // The first result is the bill and the rest are norms; all get r as list
                        // position, which ties them together.
                        set.Results.push_back(MakeResult(record, n, n == 0, r));
                        CalResultEntry e;
                        // Moves one row on per result and wraps: record 7, n 2 with 8 rows gives
                        // row 1. Results of a record stay on different rows while resultsPerRecord
                        // does not exceed engRows.
                        e.EngIndex = (record + n) % o.engRows;
                        e.FloorIndex = f;
                        e.ComponentIndex = comp;
                        e.AttrIndex = attr;
                        e.AttrRecordIndex = record;
                        // The result is already pushed, hence the - 1, unlike the indexes taken
                        // before their push.
                        e.ResultIndex = static_cast<int>(set.Results.size() - 1);
                        set.Entries.push_back(e);
                    }
                }
            }
        }
    }
    return set;
}

// The entry's indexes are used unchecked, so each must point to an existing row and the result
// must not be null. "|" parts the fields and "#" the rows; numbers printed with %.6f compare equal
// when they differ only beyond six decimals.
std::wstring EntryText(const CalResultSet& set, const CalResultEntry& e)
{
    const EngRow& g = set.Engs[e.EngIndex];
    const FloorRow& f = set.Floors[e.FloorIndex];
    const ComponentRow& c = set.Components[e.ComponentIndex];
    const AttrRow& a = set.Attrs[e.AttrIndex];
    const AttrRecordRow& r = set.AttrRecords[e.AttrRecordIndex];
    const ResultRow& s = *set.Results[e.ResultIndex];
    CString t;
    t.Format(L"%s|%s|%s|%s|%d|%.6f|%.6f#", g.QDCode, g.DECode, g.QDName, g.DEName, g.IsQD ? 1 : 0, g.OutDesignLevel,
             g.NaturalLevel);
    t.AppendFormat(L"%s|%s|%.6f|%.6f#", f.EngFloor, f.QualityFloor, f.FloorUnderLevel, f.FloorHeight);
#ifdef QVRESULT_V1
    t.AppendFormat(L"%s|%s|%s|%s|%s|%s|%s#", c.EngFloor, c.CompGUID, c.DispName, c.AxisPosition, c.CompIndex,
                   EncodeList(c.RelativeItems), EncodeList(c.AddInfoItems));
    t.AppendFormat(L"%s|%d|%s|%s#", a.AttrName, a.SectCode, a.DispName, EncodeList(a.Paramters));
    t.AppendFormat(L"%s|%d|%d|%s|%s|%s|%d|%d|%d|%s#", r.AttrName, r.IsQD ? 1 : 0, r.QDIndex, r.Index, r.Name, r.Unit,
                   r.UnitType, r.MutiType, r.ItemType, r.Expression);
    t.AppendFormat(L"%s|%s|%s|%d|%s", EncodeList(s.ResultItems), EncodeList(s.ResultZengJias),
                   EncodeList(s.ResultKouJians), s.CalResultType, EncodeUserEditResult(s.UserEditResult));
#else
    t.AppendFormat(L"%s|%s|%s|%d|%s|%s#", c.EngFloor, c.CompGUID, c.AxisPosition, c.CompType,
                   EncodeList(c.RelativeItems), EncodeList(c.AddInfoItems));
    t.AppendFormat(L"%s|%d|%s|%s|%s|%d#", EncodeElement(a.Identity), a.SectCode, a.DispName, EncodeList(a.Paramters),
                   a.MainAttrGUID, a.SubCompType);
    t.AppendFormat(L"%s|%s|%s|%s|%d|%s#", r.RefGUID, r.Index, r.Name, r.Unit, r.ItemType, r.Expression);
    // Lists and the category are compared in their encoded text form, so differences the encoding
    // does not keep stay unseen.
    t.AppendFormat(L"%s|%s|%s|%d|%s|%d|%d|%d|%s|%d", EncodeList(s.ResultItems), EncodeList(s.ResultZengJias),
                   EncodeList(s.ResultKouJians), s.CalResultType, EncodeUserEditResult(s.UserEditResult), s.UnitType,
                   s.MutiType, s.IsQD ? 1 : 0, EncodeCategory(s), s.QdListIndex);
#endif
    return t;
}

}  // namespace QVResultTestKit
