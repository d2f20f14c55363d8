#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The report engine's object model. Every object is a value handle that shares ownership of its
// node in the report's model, so a handle kept by a caller stays valid while the report changes
// around it. Look-ups by name give an empty handle when the template lacks the name; calling an
// operation on an empty handle throws report::Error (the engine turns that into a failed run, see
// Report::Start).
namespace report {

class KVX_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Event numbers raised to the sinks, and what they carry.
constexpr int kEventInitialize = 1;      // no arguments
constexpr int kEventFetchRecord = 2;     // no arguments
constexpr int kEventSectionFormat = 23;  // object: the section being formatted
// Viewer events (raised by the viewer control).
constexpr int kEventRecordActivated = 6;  // number: the record (1-based)
constexpr int kEventClickedObject = 7;    // object: what was clicked (a title cell)

// The fixed values of the callers, with our meanings.
constexpr int kControlTextBox = 8;           // Controls::Add kind
constexpr int kFieldText = 1;                // Recordset::AddField type
constexpr int kStyleFourSideBorder = 5;      // Control::SetStyleCode: a border in the line colour
constexpr int kAlignSideBoth = 3;            // Control::SetAlignColumnSide: both edges on the column
constexpr int kFontStyleBold = 1;            // Font::SetStyleFlag
constexpr int kOptionFitColumnsToWidth = 2;  // OptionObject::SetOption
constexpr int kSectionOptionRepeat = 1;      // Section::SetOption on the title row: on every page

// Report::PrepareExport types; any other type gives empty options.
constexpr int kExportWorkbook = 1;  // .xlsx (the callers' ".xls" becomes ".xlsx")
constexpr int kExportRichText = 4;  // .rtf, the word-processor file (their ".doc" becomes ".rtf")
constexpr int kExportPdf = 5;
// Workbook switches (ExportOptions::ExcelOptions).
constexpr int kSheetSwitchPageBands = 1;     // the page footer as a row after the report
constexpr int kSheetSwitchKeepStyle = 2;     // back colours, thin grey borders, numeric texts as numbers
constexpr int kSheetSwitchSheetPerPage = 3;  // one sheet per laid-out page
constexpr int kSheetSwitchFreezeTitles = 4;  // the rows down to the column titles stay in view
// Word-processor switches (ExportOptions::WordOptions).
constexpr int kWordSwitchPageBands = 1;  // the page footer as the document's footer
constexpr int kWordSwitchBorders = 2;    // table borders in the grid's line colour
constexpr int kWordSwitchLandscape = 3;  // landscape pages whatever the template says
// Report::PrintPreview mode: the page fits the window; other modes show it at 100 %.
constexpr int kPreviewFitPage = 3;

namespace detail {
struct ReportNode;
struct SectionNode;
struct ControlNode;
struct ColumnNode;
struct CellNode;
struct TitleGroupNode;
struct FieldNode;
struct RecordsetNode;
struct GroupNode;
struct ParameterNode;
struct DetailGridNode;
struct ExportNode;
struct FormatNode;
}  // namespace detail

enum class ObjectKind {
    None,
    Report,
    DetailGrid,
    Section,
    Control,
    Column,
    Cell,
    TitleGroup,
    Recordset,
    Field,
    Group,
    Parameter,
    ExportOptions,
    FormatOptions
};

template <class NodeT, ObjectKind K>
class Handle {
public:
    using NodeType = NodeT;
    static constexpr ObjectKind kKind = K;
    Handle() = default;
    explicit Handle(std::shared_ptr<NodeT> node) : node_(std::move(node)) {}
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Handle& other) const { return node_ == other.node_; }
    bool operator!=(const Handle& other) const { return node_ != other.node_; }
    const std::shared_ptr<NodeT>& Node() const { return node_; }

protected:
    NodeT& N() const
    {
        if (!node_) throw Error("the object does not exist");
        return *node_;
    }
    std::shared_ptr<NodeT> node_;
};

// Any object, as the events carry it; As<T>() gives the typed handle or an empty one.
class KVX_API Object {
public:
    Object() = default;
    template <class T>
    Object(const T& handle) : kind_(T::kKind), node_(handle.Node())
    {
        if (!node_) kind_ = ObjectKind::None;
    }
    ObjectKind Kind() const { return kind_; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Object& other) const { return node_ == other.node_; }
    template <class T>
    T As() const
    {
        if (kind_ != T::kKind) return T();
        return T(std::static_pointer_cast<typename T::NodeType>(node_));
    }

private:
    ObjectKind kind_ = ObjectKind::None;
    std::shared_ptr<void> node_;
};

class KVX_API Font : public Handle<detail::ControlNode, ObjectKind::Control> {
public:
    using Handle::Handle;
    CString GetName() const;
    void SetName(const CString& name);
    double GetSize() const;
    void SetSize(double points);
    // Bit kFontStyleBold.
    void SetStyleFlag(int flag, bool on);
};

class KVX_API TextBox : public Handle<detail::ControlNode, ObjectKind::Control> {
public:
    using Handle::Handle;
    CString GetName() const;
    CString GetText() const;
    void SetText(const CString& text);
    void SetTextAlign(int align);
    void SetWordWrap(bool on);
};
// Named text boxes of the report's sections are its text items.
using TextItem = TextBox;

class KVX_API Control : public Handle<detail::ControlNode, ObjectKind::Control> {
public:
    using Handle::Handle;
    CString GetName() const;
    int GetKind() const;
    report::Font Font() const;
    void SetHeight(double cm);
    void SetWidth(double cm);
    void SetStyleCode(int code);
    void SetLineColor(std::uint32_t colorRef);
    void SetAlignColumn(const CString& column);
    void SetAlignColumnSide(int side);
    // The text box behind the control; empty for other kinds.
    TextBox AsTextBox() const;
};

class KVX_API Controls {
public:
    explicit Controls(std::shared_ptr<detail::SectionNode> section) : section_(std::move(section)) {}
    // Kind kControlTextBox is the only kind; others give an empty control.
    Control Add(int kind);
    void RemoveAll();
    int Count() const;
    Control Item(const CString& name) const;
    Control At(int index) const;  // 0-based; empty outside

private:
    std::shared_ptr<detail::SectionNode> section_;
};

// Report headers, group headers and footers, the title row and the content row.
class KVX_API Section : public Handle<detail::SectionNode, ObjectKind::Section> {
public:
    using Handle::Handle;
    bool GetVisible() const;
    void SetVisible(bool on);
    double GetHeight() const;
    void SetHeight(double cm);
    std::uint32_t GetBackColor() const;
    void SetBackColor(std::uint32_t colorRef);
    // kSectionOptionRepeat on the title row repeats it on every page.
    void SetOption(int option, bool on);
    report::Controls Controls() const;
};

class KVX_API Cell : public Handle<detail::CellNode, ObjectKind::Cell> {
public:
    using Handle::Handle;
    CString GetText() const;
    void SetText(const CString& text);
    int GetTextAlign() const;
    void SetTextAlign(int align);
    void SetWordWrap(bool on);
    void SetCanGrow(bool on);
    void SetCanShrink(bool on);
    std::uint32_t GetBackColor() const;
    void SetBackColor(std::uint32_t colorRef);
    CString GetColumnName() const;
};

class KVX_API Column : public Handle<detail::ColumnNode, ObjectKind::Column> {
public:
    using Handle::Handle;
    CString GetName() const;
    // -1 shown, 0 hidden; SetVisible takes the low 16 bits of the value as the switch.
    int GetVisible() const;
    void SetVisible(int visible);
    double GetWidth() const;
    void SetWidth(double cm);
    Cell TitleCell() const;
    Cell ContentCell() const;
};

class KVX_API Columns {
public:
    explicit Columns(std::shared_ptr<detail::DetailGridNode> grid) : grid_(std::move(grid)) {}
    Column Item(const CString& name) const;
    Column At(int index) const;  // 0-based; empty outside
    int Count() const;
    // Removes the columns and the title groups over them.
    void RemoveAll();

private:
    std::shared_ptr<detail::DetailGridNode> grid_;
};

// A caption over several columns (the upper of two caption rows).
class KVX_API TitleGroup : public Handle<detail::TitleGroupNode, ObjectKind::TitleGroup> {
public:
    using Handle::Handle;
    CString GetName() const;
    CString GetText() const;
    void SetText(const CString& text);
    bool GetVisible() const;
    void SetVisible(bool on);
    double GetHeight() const;
    void SetHeight(double cm);
    void SetTextAlign(int align);
    void SetWordWrap(bool on);
    // Puts the column under this caption; a name no column has is kept and shows nothing.
    void EncloseColumn(const CString& column);
};

class KVX_API Field : public Handle<detail::FieldNode, ObjectKind::Field> {
public:
    using Handle::Handle;
    CString GetName() const;
    // The value of the current record; using a field with no current record is an error.
    CString GetAsString() const;
    double GetAsFloat() const;
    void SetAsString(const CString& value);
    void SetAsFloat(double value);
    void SetAsInteger(long long value);
    bool IsNull() const;
};

class KVX_API Fields {
public:
    explicit Fields(std::shared_ptr<detail::RecordsetNode> rs) : rs_(std::move(rs)) {}
    Field Item(const CString& name) const;
    Field At(int index) const;
    int Count() const;
    void RemoveAll();

private:
    std::shared_ptr<detail::RecordsetNode> rs_;
};

class KVX_API Recordset : public Handle<detail::RecordsetNode, ObjectKind::Recordset> {
public:
    using Handle::Handle;
    report::Fields Fields() const;
    // A name that exists gives the existing field.
    Field AddField(const CString& name, int type);
    // Starts a new record and makes it current; Post keeps it.
    void Append();
    void Post();
    int RecordCount() const;
};

class KVX_API Group : public Handle<detail::GroupNode, ObjectKind::Group> {
public:
    using Handle::Handle;
    CString GetName() const;
    Section Header() const;
    Section Footer() const;
};

class KVX_API Groups {
public:
    explicit Groups(std::shared_ptr<detail::DetailGridNode> grid) : grid_(std::move(grid)) {}
    Group Item(const CString& name) const;
    int Count() const;

private:
    std::shared_ptr<detail::DetailGridNode> grid_;
};

class KVX_API DetailGrid : public Handle<detail::DetailGridNode, ObjectKind::DetailGrid> {
public:
    using Handle::Handle;
    // Inner and outer grid lines.
    void SetLineColors(std::uint32_t inner, std::uint32_t outer);
    void SetLineWidths(double inner, double outer);
    Section TitleRow() const;
    Section ContentRow() const;
    report::Columns Columns() const;
    report::Groups Groups() const;
    report::Recordset Recordset() const;
    // An empty column when the name is taken.
    Column AddColumn(const CString& name, const CString& title, const CString& dataField, double width);
    TitleGroup AddTitleGroup(const CString& name, const CString& text);
    TitleGroup TitleGroupByName(const CString& name) const;
};

class KVX_API Parameter : public Handle<detail::ParameterNode, ObjectKind::Parameter> {
public:
    using Handle::Handle;
    CString GetName() const;
    CString GetText() const;
    void SetText(const CString& text);
};

// The switches of one export format; Switch(n) reads switch n (1-4), false outside.
class KVX_API FormatOptions : public Handle<detail::FormatNode, ObjectKind::FormatOptions> {
public:
    using Handle::Handle;
    void SetSwitch1(bool on);
    void SetSwitch2(bool on);
    void SetSwitch3(bool on);
    void SetSwitch4(bool on);
    bool Switch(int n) const;
};

// What Report::PrepareExport made: the type, the file and the format switches.
class KVX_API ExportOptions : public Handle<detail::ExportNode, ObjectKind::ExportOptions> {
public:
    using Handle::Handle;
    int Type() const;
    // A ".xls" name of a workbook export ends in ".xlsx", a ".doc" name of a word-processor one in
    // ".rtf": those are the files written.
    void SetFileName(const CString& path);
    CString GetFileName() const;
    FormatOptions ExcelOptions() const;
    FormatOptions WordOptions() const;
    // The export dialog ReportView installs; without one the name held is confirmed. True when the
    // user confirmed (the file name may have changed).
    bool ShowDialog();
};

// The file an export of the type writes for a name the user chose: the name itself when it ends in the
// type's extension (".xlsx", ".rtf", ".pdf", in any letter case); else the design's older extension of the
// type (".xls", ".doc") replaced by it; else the name with it added. The export dialog says so before it
// writes another name than the one chosen.
KVX_API CString ExportFileName(int type, const CString& chosen);

struct EventArgs {
    Object object;
    int number = 0;
    CString text;
    bool flag = false;
};

class IReportEventSink {
public:
    virtual ~IReportEventSink() = default;
    virtual void Invoke(int event, const EventArgs& args) = 0;
};

struct Generated;

class KVX_API Report : public Handle<detail::ReportNode, ObjectKind::Report> {
public:
    using Handle::Handle;
    // A new report with no template; always succeeds.
    static Report Create();

    // Reads a template; false with LastError() ("<file>: line 3: ..." or "<file>: <path>: ...") when
    // the file is missing, not well-formed or names what the format lacks. The report is then empty.
    bool LoadFromFile(const CString& path);
    // Back to the template as loaded.
    void Reset();
    CString LastError() const;

    int Advise(std::shared_ptr<IReportEventSink> sink);
    void Unadvise(int cookie);

    // kOptionFitColumnsToWidth widens or narrows the visible columns, in proportion, to the printable width.
    void SetOption(int option);
    int GetOption() const;

    int HeaderCount() const;
    Section Header(int index) const;  // 1-based
    report::DetailGrid DetailGrid() const;
    Column ColumnByName(const CString& name) const;
    Field FieldByName(const CString& name) const;
    Control ControlByName(const CString& name) const;
    TextItem TextItemByName(const CString& name) const;
    Parameter ParameterByName(const CString& name) const;

    // Screen pixels (96 dpi) to report units (cm).
    static double PixelsToUnits(double pixels);

    // One generation: empties the records (the fields stay), raises initialise, fetch records and a
    // section format for every record and section, and keeps the result. False, with LastError(),
    // when there is no template or a sink failed; the result is then empty.
    bool Start();
    // As Start without the initialise event (after a sort or a click on a caption).
    bool Refresh();
    // The last generation's result; empty before the first.
    std::shared_ptr<const Generated> Result() const;
    // The record made current while sinks run (1-based; 0 outside a generation).
    int CurrentRecordNo() const;

    // Output. Each runs one generation (the events as Start raises them) and works on its result.
    // A failure returns false with LastError() and goes to the message handler; a file written
    // replaces an existing one only once it is whole.
    // Options for an export of type kExportWorkbook, kExportRichText or kExportPdf; empty for others.
    ExportOptions PrepareExport(int type);
    // Writes the prepared export to its file name. `showProgress` is accepted; nothing is shown.
    bool Export(bool showProgress);
    void UnprepareExport();
    // Through the print handler ReportView installs; false (cancelled, or LastError() on failure)
    // otherwise.
    bool Print(bool showDialog);
    // Through the preview handler ReportView installs: mode kPreviewFitPage fits the page; modal
    // and printButton as the design passes them.
    bool PrintPreview(int mode, bool modal, bool printButton);
};

// How print, preview and the export dialog reach the user. Installed by ReportView; ReportKit has
// no window of its own. A handler returns whether it was done and, on failure, why.
struct OutputOutcome {
    bool done = false;
    CString error;  // empty when the user cancelled
};
struct OutputHandlers {
    std::function<bool(ExportOptions& options)> exportDialog;
    std::function<OutputOutcome(const std::shared_ptr<const Generated>& report, bool showDialog)> print;
    std::function<OutputOutcome(const std::shared_ptr<const Generated>& report, int mode, bool modal, bool printButton)>
        preview;
};
// Installs the handlers for every report; returns the ones in force before.
KVX_API OutputHandlers SetOutputHandlers(OutputHandlers handlers);

// Where the engine's messages go (the viewer routes them to the prompter); by default stderr.
KVX_API void SetMessageHandler(std::function<void(const CString&)> handler);

}  // namespace report
