#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Records.h"
#include "ReportKit/Generated.h"
#include "ReportKit/Report.h"
#include "TemplateTree.h"

// The nodes the handles share. Plain records: the handles hold the rules.
namespace report::detail {

struct ControlNode {
    int kind = kControlTextBox;
    CString name;
    CString text;
    CString field;  // a field box shows this field of the current record
    double width = 0;
    double height = 0;
    int align = 0x21;
    bool wordWrap = false;
    CString fontName;     // empty: the report's font
    double fontSize = 0;  // 0: the report's size
    bool bold = false;
    int styleCode = 0;
    std::uint32_t lineColor = 0;
    CString alignColumn;
    int alignSide = 0;
};

enum class SectionKind { ReportHeader, GroupHeader, GroupFooter, PageFooter, TitleRow, ContentRow };

struct SectionNode {
    SectionKind kind = SectionKind::ReportHeader;
    bool visible = true;
    double height = 0.6;
    std::optional<std::uint32_t> backColor;
    std::optional<std::uint32_t> templateBackColor;
    bool repeat = false;
    std::vector<std::shared_ptr<ControlNode>> controls;
};

struct CellNode {
    CString text;
    int align = 0x21;
    bool wordWrap = false;
    bool canGrow = false;
    bool canShrink = false;
    std::optional<std::uint32_t> backColor;
    CString columnName;
};

struct ColumnNode {
    CString name;
    CString dataField;
    CString format;
    CString fontBox;  // a row's field box whose font draws the cells
    double width = 2;
    bool visible = true;
    std::shared_ptr<CellNode> title = std::make_shared<CellNode>();
    std::shared_ptr<CellNode> content = std::make_shared<CellNode>();
};

struct TitleGroupNode {
    CString name;
    CellNode cell;
    bool visible = true;
    double height = 0.6;
    std::vector<CString> columns;
};

struct RecordsetNode;

struct FieldNode {
    CString name;
    int type = kFieldText;
    std::weak_ptr<RecordsetNode> owner;  // empty once the field is removed
};

struct RecordsetNode {
    std::vector<std::shared_ptr<FieldNode>> fields;
    RecordStore records;
    std::vector<FieldValue> pending;
    bool appending = false;
    int current = -1;  // index into records while a generation formats them
};

struct GroupNode {
    CString name;
    CString by;
    std::shared_ptr<SectionNode> header;
    std::shared_ptr<SectionNode> footer;
};

// The rebar reports: one value column per distinct colField value (in colSort order), one row per
// distinct rowFields value (in rowSort order), row totals and a grand total.
struct CrossTab {
    CString colField, colSort, rowSort, value, valueColumn, colTitle, total;
    std::vector<CString> rowFields;
    std::vector<std::pair<CString, CString>> rowTotals;  // column name = field summed
};

struct DetailGridNode {
    std::uint32_t lineColorInner = 0xC0C0C0, lineColorOuter = 0xC0C0C0;
    double lineWidthInner = 1, lineWidthOuter = 1;
    std::shared_ptr<SectionNode> titleRow;
    std::shared_ptr<SectionNode> contentRow;
    std::vector<std::shared_ptr<ColumnNode>> columns;
    std::vector<std::shared_ptr<TitleGroupNode>> titleGroups;
    std::shared_ptr<RecordsetNode> recordset = std::make_shared<RecordsetNode>();
    std::vector<std::shared_ptr<GroupNode>> groups;
    std::optional<CrossTab> crossTab;
};

struct ParameterNode {
    CString name;
    CString text;
};

struct FormatNode {
    bool switches[4] = {false, false, false, false};
};

struct ExportNode {
    int type = 0;
    CString fileName;
    std::shared_ptr<FormatNode> sheet = std::make_shared<FormatNode>();
    std::shared_ptr<FormatNode> word = std::make_shared<FormatNode>();
};

struct ReportNode {
    // From the template.
    double paperWidth = 21.0, paperHeight = 29.7;
    bool landscape = false;
    double margins[4] = {1, 1, 1, 1};  // left, top, right, bottom
    CString fontName = L"宋体";
    double fontSize = 9;
    std::vector<std::shared_ptr<ParameterNode>> parameters;
    std::vector<std::shared_ptr<SectionNode>> headers;
    std::shared_ptr<SectionNode> pageFooter;
    std::shared_ptr<DetailGridNode> grid;
    // State.
    std::shared_ptr<const TemplateElement> source;
    CString sourcePath;
    int option = 0;
    CString lastError;
    std::map<int, std::shared_ptr<IReportEventSink>> sinks;
    int nextCookie = 1;
    std::shared_ptr<const Generated> result;
    bool generating = false;
    std::shared_ptr<ExportNode> exporting;  // between PrepareExport and UnprepareExport
};

// Empties the report's template part.
void ClearTemplate(ReportNode& report);

}  // namespace report::detail
