/*
 * Turns a generated report into one RTF string and writes it to a file. RtfWriter fixes the page
 * size and the columns' right edges in its constructor; Document then writes the header paragraphs
 * and the table's rows: titles, group header, records, group footer. Cells enter their colours
 * into a shared list as they are written, so the body has to be complete before the colour table
 * that precedes it in the output. Report text goes out through Escape, which keeps its braces and
 * backslashes from being read as RTF.
 */
#include <algorithm>
#include <map>

#include "ExportTable.h"
#include "PaintKit/PdfFile.h"
#include "Points.h"

// The word-processor export: a small RTF writer of our own (no library of the system writes the
// format), one table for the grid, the headers as paragraphs above it.
namespace report {
namespace {

using detail::BoxSpan;

constexpr int kTwipsPerPoint = 20;

// Text as RTF: ASCII as it is (the control characters escaped), everything else as \uN? with the
// UTF-16 unit as a signed number.
std::string Escape(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int len = 1;
        if (c >= 0xF0) cp = c & 0x07, len = 4;
        else if (c >= 0xE0) cp = c & 0x0F, len = 3;
        else if (c >= 0xC0) cp = c & 0x1F, len = 2;
        for (int k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp == '\\' || cp == '{' || cp == '}') out += '\\', out += static_cast<char>(cp);
        else if (cp == '\n') out += "\\line ";
        else if (cp == '\r') continue;
        else if (cp >= 0x20 && cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x20) continue;
        else {
            auto unit = [&out](unsigned u) { out += "\\u" + std::to_string(static_cast<short>(u)) + "?"; };
            // Beyond 16 bits a character takes two units: U+1F600 less 0x10000 is 0xF600, which
            // splits into 0xD83D and 0xDE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                unit(0xD800 + (cp >> 10));
                unit(0xDC00 + (cp & 0x3FF));
            } else {
                unit(static_cast<unsigned>(cp));
            }
        }
    }
    return out;
}

const char* Justify(int align) { return align & 0x04 ? "\\qr" : align & 0x02 ? "\\qc" : "\\ql"; }

class RtfWriter {
public:
    RtfWriter(const Generated& g, const RichTextSwitches& sw) : g_(g), sw_(sw), n_(static_cast<int>(g.columns.size()))
    {
        pageW_ = Pt(std::max(g.paperWidth, g.paperHeight));
        pageH_ = Pt(std::min(g.paperWidth, g.paperHeight));
        // The page starts out wide and is turned upright only when landscape is off and the paper
        // itself is higher than wide; wide paper stays wide either way.
        if (!sw.landscape && g.paperWidth < g.paperHeight) std::swap(pageW_, pageH_);
        double printable = pageW_ - Pt(g.marginLeft) - Pt(g.marginRight), total = 0;
        for (const auto& c : g.columns) total += Pt(c.width);
        double k = g.fitToWidth && total > 0 ? printable / total : 1.0;
        int right = 0;
        for (const auto& c : g.columns) {
            right += static_cast<int>(Pt(c.width) * k * kTwipsPerPoint + 0.5);
            edges_.push_back(right);
        }
        // Entered first, so the line colour is entry 1 whatever the body uses.
        Colour(g.lineColor);
    }

    std::string Document()
    {
        std::string body;
        for (const auto& h : g_.headers) body += Paragraph(h);
        body += Titles();
        if (g_.groupHeader) body += BandRow(*g_.groupHeader);
        for (const auto& r : g_.rows) body += Record(r);
        if (g_.groupFooter) body += BandRow(*g_.groupFooter);
        // Ends the table: \pard drops the \intbl state and leaves an ordinary paragraph after the
        // last row.
        body += "\\pard\\par\n";

        std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset134 " +
                          Escape(g_.font.face) + ";}}\n{\\colortbl;";
        // The lone semicolon after \colortbl is entry 0, the reader's default colour, which is why
        // Colour counts from 1. Red is the lowest byte: 0x0000FF gives \red255.
        for (std::uint32_t c : colours_)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        out += "}\n\\paperw" + Twips(pageW_) + "\\paperh" + Twips(pageH_) + "\\margl" + Twips(Pt(g_.marginLeft)) +
               "\\margr" + Twips(Pt(g_.marginRight)) + "\\margt" + Twips(Pt(g_.marginTop)) + "\\margb" +
               Twips(Pt(g_.marginBottom)) + (pageW_ > pageH_ ? "\\landscape" : "") + "\n";
        if (sw_.pageBands && g_.pageFooter) {
            std::string text;
            for (const auto& b : g_.pageFooter->boxes) text += b.text;
            // The word processor numbers the pages itself.
            std::string numbered = Escape(text);
            // The placeholders are replaced after escaping, as Escape would spoil the braces of
            // the field codes. The 1 is the result shown until the word processor works out the
            // field.
            for (auto [key, inst] :
                 {std::pair<std::string, std::string>{"[#PageNumber#]", "PAGE"}, {"[#PageCount#]", "NUMPAGES"}}) {
                std::string escapedKey = Escape(key);
                for (size_t at = numbered.find(escapedKey); at != std::string::npos; at = numbered.find(escapedKey, at))
                    numbered.replace(at, escapedKey.size(), "{\\field{\\*\\fldinst " + inst + "}{\\fldrslt 1}}");
            }
            out += "{\\footer\\pard\\qc " + numbered + "\\par}\n";
        }
        return out + body + "}\n";
    }

private:
    static std::string Twips(double points) { return std::to_string(static_cast<int>(points * kTwipsPerPoint + 0.5)); }

    int Colour(std::uint32_t colorRef)
    {
        auto it = std::find(colours_.begin(), colours_.end(), colorRef);
        if (it == colours_.end()) it = colours_.insert(colours_.end(), colorRef);
        return static_cast<int>(it - colours_.begin()) + 1;
    }

    std::string Runs(const paint::FontSpec& font) const
    {
        // Sizes are in half points, 10.5 giving \fs21. \b0 is written out because \pard resets the
        // paragraph only, and bold would run on from the text before.
        return "\\f0\\fs" + std::to_string(static_cast<int>(font.size * 2 + 0.5)) + (font.bold ? "\\b" : "\\b0");
    }

    std::string Paragraph(const GeneratedBand& band)
    {
        std::string out;
        for (const auto& box : band.boxes)
            if (!box.text.empty())
                out += "\\pard" + std::string(Justify(box.align)) + Runs(box.font) + " " + Escape(box.text) + "\\par\n";
        return out;
    }

    // One cell's definition: borders, shading, merge flags, right edge.
    std::string CellDef(int lastColumn, std::optional<std::uint32_t> back, const char* merge)
    {
        // \cellx closes a cell's definition, so the merge flags, borders and shading have to come
        // before it.
        std::string d = merge;
        if (sw_.borders)
            for (const char* side : {"t", "l", "b", "r"})
                d += std::string("\\clbrdr") + side + "\\brdrs\\brdrw10\\brdrcf" + std::to_string(Colour(g_.lineColor));
        if (back && *back != 0xFFFFFF) d += "\\clcbpat" + std::to_string(Colour(*back));
        return d + "\\cellx" + std::to_string(edges_[lastColumn]) + "\n";
    }

    static std::string CellText(const std::string& text, int align, const std::string& runs)
    {
        return "\\pard\\intbl" + std::string(Justify(align)) + runs + " " + Escape(text) + "\\cell\n";
    }

    std::string Titles()
    {
        std::string out;
        if (n_ == 0) return out;
        // The caption above each column, -1 for none. One caption with first 1 and count 2 over
        // four columns gives -1, 0, 0, -1; where captions overlap, the later one holds.
        std::vector<int> under(n_, -1);
        for (size_t i = 0; i < g_.captions.size(); ++i)
            for (int c = g_.captions[i].first; c < std::min(n_, g_.captions[i].first + g_.captions[i].count); ++c)
                under[c] = static_cast<int>(i);
        auto titleCell = [&](int c) {
            const GeneratedColumn& col = g_.columns[c];
            return CellText(col.title, col.titleAlign, Runs(col.titleFont.value_or(g_.font)));
        };
        auto back = [&](int c) { return g_.columns[c].titleBackColor.value_or(g_.titleBackColor); };
        if (g_.captions.empty()) {
            // The definitions of a row's cells stand ahead of the contents, so the two are
            // gathered apart and joined at the end.
            std::string defs, cells;
            for (int c = 0; c < n_; ++c) {
                defs += CellDef(c, back(c), "");
                cells += titleCell(c);
            }
            return "\\trowd\\trgaph57\\trhdr\n" + defs + cells + "\\row\n";
        }
        // Upper row: the captions merged across their columns; the other titles merged downwards.
        std::string defs, cells;
        for (int c = 0; c < n_; ++c) {
            int cap = under[c];
            bool first = cap >= 0 && (c == 0 || under[c - 1] != cap);
            defs += CellDef(c, back(c), cap < 0 ? "\\clvmgf" : first ? "\\clmgf" : "\\clmrg");
            if (cap < 0) cells += titleCell(c);
            else if (first) cells += CellText(g_.captions[cap].text, g_.captions[cap].align, Runs(g_.font));
            else cells += "\\pard\\intbl\\cell\n";
        }
        out += "\\trowd\\trgaph57\\trhdr\n" + defs + cells + "\\row\n";
        defs.clear();
        cells.clear();
        // Lower row, with as many cells as the upper. Below a title without a caption the cell
        // only continues the downward merge and stays empty; the titles under a caption go here.
        for (int c = 0; c < n_; ++c) {
            defs += CellDef(c, back(c), under[c] < 0 ? "\\clvmrg" : "");
            cells += under[c] < 0 ? "\\pard\\intbl\\cell\n" : titleCell(c);
        }
        return out + "\\trowd\\trgaph57\\trhdr\n" + defs + cells + "\\row\n";
    }

    std::string BandRow(const GeneratedBand& band)
    {
        if (n_ == 0) return "";
        std::vector<BoxSpan> spans = detail::SpansOf(band, g_.columns);
        std::string defs, cells;
        int c = 0;
        // With five columns and a box over columns 1 to 3, this writes an empty cell for column 0,
        // one cell ending at edges_[3] and an empty one for column 4, so the row still reaches the
        // table's right edge.
        for (const auto& s : spans) {
            if (s.first < c) continue;  // laid over another box
            for (; c < s.first; ++c) {
                defs += CellDef(c, band.backColor, "");
                cells += "\\pard\\intbl\\cell\n";
            }
            // One merged cell: in RTF the covered cells are empty cells marked as merged.
            defs += CellDef(s.first + s.count - 1, band.backColor, "");
            cells += CellText(s.box->text, s.box->align, Runs(s.box->font));
            c = s.first + s.count;
        }
        for (; c < n_; ++c) {
            defs += CellDef(c, band.backColor, "");
            cells += "\\pard\\intbl\\cell\n";
        }
        return "\\trowd\\trgaph57\n" + defs + cells + "\\row\n";
    }

    std::string Record(const GeneratedRow& r)
    {
        std::string defs, cells;
        for (int c = 0; c < n_; ++c) {
            const GeneratedColumn& col = g_.columns[c];
            defs += CellDef(c, r.backColor, "");
            // A row with fewer cells than columns is filled up with empty ones, so the contents
            // match the definitions in number.
            cells += CellText(c < static_cast<int>(r.cells.size()) ? r.cells[c] : std::string(), col.align,
                              Runs(col.font.value_or(g_.font)));
        }
        return "\\trowd\\trgaph57\n" + defs + cells + "\\row\n";
    }

    // References only: the report and the switches must outlive the writer.
    const Generated& g_;
    const RichTextSwitches& sw_;
    const int n_;
    double pageW_ = 0, pageH_ = 0;
    std::vector<int> edges_;  // right edge of each column, twips from the left margin
    std::vector<std::uint32_t> colours_;
};

}  // namespace

std::string RichText(const Generated& g, const RichTextSwitches& switches) { return RtfWriter(g, switches).Document(); }

bool WriteRichText(const Generated& g, const std::string& path, const RichTextSwitches& switches, std::string& error)
{
    // The whole document is in memory before ReplaceFile is called, and is handed over in a single
    // write.
    const std::string text = RichText(g, switches);
    return paint::ReplaceFile(path, error,
                              [&](const std::function<bool(std::string_view)>& write) { return write(text); });
}

}  // namespace report
