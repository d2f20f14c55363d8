// chart-render --spec FILE.json --png F [--size WxH]
//
// Draws one chart from a JSON chart file (README: "chart-render") into a PNG of W x H pixels (640 x 400
// unless given). Exit status 0 on success, 1 on a bad chart file or an unwritable file, 2 on bad arguments.
#include <cairo.h>
#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "ChartKit/Chart.h"
#include "os/ToolOptions.h"

namespace {

const os::ProgramUsage kUsage{
    "chart-render",
    "usage: chart-render --spec FILE.json --png FILE [--size WxH]\n"
    "  draws the chart of the chart file into the PNG, W x H pixels (640 x 400 unless given)\n"};

// A chart whose legend key the chart file may fix ("legendKey": [15, 15]).
class SpecChart : public chart::Chart {
public:
    // A zero width means that no size was fixed. ReadSpec fills this in only when the chart file's
    // legend key holds exactly two numbers.
    chart::SizeF key{0, 0};

protected:
    chart::SizeF OnCalcLegendKeySize(const chart::LegendEntry& e) const override
    {
        // Only the width is tested: {15, 15} is used as it stands for each entry, while the
        // initial {0, 0} leaves the size to the base class.
        return key.w > 0 ? key : Chart::OnCalcLegendKeySize(e);
    }
};

// Thrown by the readers below and caught in main, which puts the program name and the chart file's
// path in front, so `what` carries neither.
struct SpecError {
    std::string what;
};

// Takes one of the four names, matched with their exact letter case, or "#rrggbb": "#FF8000" gives
// 255, 128, 0. A missing colour arrives as a null value, reads as an empty string and ends in the
// SpecError.
chart::Color ReadColor(const Json::Value& v)
{
    static const std::map<std::string, chart::Color (*)()> kNamed = {
        {"SaddleBrown", chart::named::SaddleBrown},
        {"DarkSeaGreen", chart::named::DarkSeaGreen},
        {"Red", chart::named::Red},
        {"Blue", chart::named::Blue},
    };
    const std::string s = v.asString();
    if (auto it = kNamed.find(s); it != kNamed.end()) return it->second();
    unsigned r = 0, g = 0, b = 0;
    // The length has to be tested as well: %02x accepts a single digit and sscanf ignores what
    // follows the last field, so "#12345" and "#1234567" would both yield three numbers.
    if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3)
        return chart::Rgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    throw SpecError{"not a colour: \"" + s + "\""};
}

// "color" is required, since ReadColor refuses an empty name; opacity defaults to 1 and gradient
// to 0.
chart::Brush ReadBrush(const Json::Value& v)
{
    chart::Brush b{ReadColor(v["color"]), v.get("opacity", 1.0).asDouble(), v.get("gradient", 0).asInt()};
    // Darkening comes last and replaces the whole brush, so a caller that reads b.color
    // afterwards, as ReadSpec does for the lines, gets the darkened colour.
    if (v.isMember("darker")) b = b.MakeDarker(v["darker"].asDouble());
    return b;
}

// An axis missing from the chart file is a null value and keeps the chart's own settings. Once the
// axis is given as an object, visible, angle and interlace are written even when absent, with the
// defaults true, 0 and false, whereas min, max and step are touched only when present.
void ReadAxis(chart::Chart& c, int id, const Json::Value& v)
{
    if (!v.isObject()) return;
    chart::Axis& a = c.GetAxis(id);
    a.visible = v.get("visible", true).asBool();
    if (v.isMember("min")) a.fixedMin = v["min"].asDouble();
    if (v.isMember("max")) a.fixedMax = v["max"].asDouble();
    if (v.isMember("step")) a.majorUnit = v["step"].asDouble();
    a.approximation = v.get("approximation", a.approximation).asDouble();
    a.labelAngle = v.get("angle", 0.0).asDouble();
    a.interlace = v.get("interlace", false).asBool();
    const Json::Value& labels = v["labels"];
    // The array position becomes the map key: ["Jan", "Feb"] labels 0 as Jan and 1 as Feb. Without
    // "labels" the size is 0 and nothing is added.
    for (Json::ArrayIndex i = 0; i < labels.size(); ++i) a.labelMap[i] = labels[i].asString();
    if (v.isMember("format")) {
        const std::string format = v["format"].asString();
        // The hook formats a single value, so the text must hold one conversion: "%.1f" passes,
        // while "total" and "%s%s" are refused. A doubled percent sign counts as two, so "%.0f%%"
        // is refused too.
        if (format.find('%') == std::string::npos || format.find('%', format.find('%') + 1) != std::string::npos)
            throw SpecError{"axis format needs exactly one %: \"" + format + "\""};
        // The hook is stored in the axis and outlives this call, so it captures its own copy of
        // the format instead of a reference to the local string.
        a.labelHook = [format](double value, std::string& text) {
            text = chart::FormatValue(format.c_str(), value);
            return true;
        };
    }
    for (const Json::Value& m : v["marks"])
        a.marks.push_back(chart::AxisMark{m["value"].asDouble(), m["label"].asString()});
}

// Fills the chart from the parsed object and throws at the first bad entry, leaving the chart half
// filled; main paints only after this has returned normally.
void ReadSpec(SpecChart& c, const Json::Value& spec)
{
    static const std::map<std::string, int> kCategories = {
        {"pie", chart::kCategoryPie}, {"bar", chart::kCategoryBar}, {"line", chart::kCategoryLine}};
    auto cat = kCategories.find(spec["category"].asString());
    if (cat == kCategories.end()) throw SpecError{"\"category\" must be pie, bar or line"};
    c.SetChartType(cat->second);
    c.SetTitle(spec.get("title", "").asString());
    // A missing "legend" or "dataLabels" gives a null value, on which get() returns the default
    // passed, so both sections may be left out.
    const Json::Value& legend = spec["legend"];
    c.SetLegendPosition(legend.get("position", chart::kLegendRight).asInt());
    c.ShowLegend(legend.get("visible", true).asBool());
    if (legend["key"].size() == 2) c.key = chart::SizeF{legend["key"][0].asDouble(), legend["key"][1].asDouble()};
    const Json::Value& labels = spec["dataLabels"];
    c.ShowDataLabels(labels.get("show", false).asBool());
    // The current options are read first and only then overlaid, so whatever the chart file does
    // not name keeps the chart's value.
    chart::DataLabelOptions options = c.GetDataLabelsOptions();
    options.content = labels.get("content", options.content).asInt();
    options.position = labels.get("position", options.position).asInt();
    c.SetDataLabelsOptions(options);
    ReadAxis(c, chart::kAxisY, spec["axes"]["y"]);
    ReadAxis(c, chart::kAxisX, spec["axes"]["x"]);
    ReadAxis(c, chart::kAxisY2, spec["axes"]["y2"]);
    const Json::Value& series = spec["series"];
    if (!series.isArray() || series.empty()) throw SpecError{"\"series\" must be a non-empty array"};
    for (const Json::Value& s : series) {
        const int i = c.CreateSeries(s.get("name", "").asString());
        // `out` and the index i stand for the same series: plain fields are set through the
        // reference, while points and their colours go through the chart by index.
        chart::Series& out = c.GetSeries(i);
        if (s.isMember("color")) out.fill.color = ReadColor(s["color"]);
        out.defaultGradient = s.get("gradient", 0).asInt();
        out.lineWidth = s.get("width", 2.0).asDouble();
        out.dash = s.get("dash", chart::kDashSolid).asInt();
        if (s.isMember("min")) out.minValue = s["min"].asDouble();
        if (s.isMember("format")) out.format.valueFormat = s["format"].asString();
        for (const Json::Value& p : s["points"]) {
            // Null, a missing value and a quoted number such as "12" are all refused here, before
            // the point is added.
            if (!p["value"].isNumeric()) throw SpecError{"a point without a numeric \"value\""};
            if (p.isMember("x")) c.AddChartData(p["x"].asDouble(), p["value"].asDouble(), i);
            else c.AddChartData(p.get("label", "").asString(), p["value"].asDouble(), i);
            // Index of the point just added, which the code takes to be the last: after the third
            // point the size is 3 and n is 2.
            const int n = static_cast<int>(out.points.size()) - 1;
            // Set here for both kinds of point, because the overload taking x was given no label.
            out.points[n].label = p.get("label", "").asString();
            if (p.isMember("labelContent")) c.SetDataLabelContent(p["labelContent"].asInt(), n, i);
            if (p.isMember("fill")) {
                const chart::Brush b = ReadBrush(p["fill"]);
                c.SetSeriesFill(i, n, b);
                c.SetSeriesLineColor(i, n, b.color);
                c.SetDataLabelLineColor(i, n, b.color);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksForHelp(argc, argv)) return kUsage.Help();
    os::ToolOptions options = os::ParseToolOptions(argc, argv, {"spec", "png", "size"});
    if (!options.ok) return kUsage.Refuse(options.error);
    std::map<std::string, std::string>& args = options.values;
    int w = 640, h = 400;
    char rest = 0;
    if (!args.count("spec") || !args.count("png")) return kUsage.Refuse("--spec and --png are needed");
    // The trailing %c catches leftover text: "560x360" converts two fields and passes, "560x360px"
    // converts three and is refused.
    if (args.count("size") &&
        (std::sscanf(args["size"].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 || w > 8000 || h > 8000))
        return kUsage.Refuse("--size is WxH, each from 16 to 8000: " + args["size"]);
    Json::Value spec;
    SpecChart c;
    try {
        std::ifstream in(args["spec"], std::ios::binary);
        if (!in) throw SpecError{std::string("cannot be read: ") + std::strerror(errno)};
        Json::CharReaderBuilder builder;
        std::string errors;
        // Valid JSON that is no object, such as [1, 2], leaves `errors` empty, so the message then
        // ends without the colon and parser text.
        if (!Json::parseFromStream(builder, in, &spec, &errors) || !spec.isObject())
            throw SpecError{"not a JSON object" + (errors.empty() ? "" : ": " + errors)};
        ReadSpec(c, spec);
    } catch (const SpecError& e) {
        std::cerr << "chart-render: " << args["spec"] << ": " << e.what << "\n";
        return 1;
    } catch (const Json::Exception& e) {
        // The reader throws where it gives up (nesting too deep, a value of the wrong type).
        std::cerr << "chart-render: " << args["spec"] << ": " << e.what() << "\n";
        return 1;
    }
    // Creation is not checked here: cairo returns a surface in an error state rather than null,
    // and the PNG write below reports that status.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    c.Paint(cr, w, h);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, args["png"].c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // A write that fails midway can leave a partial file, which is removed so that exit status
        // 1 does not come with a broken picture.
        std::remove(args["png"].c_str());
        std::cerr << "chart-render: " << args["png"] << ": " << cairo_status_to_string(status) << "\n";
        return 1;
    }
    return 0;
}
