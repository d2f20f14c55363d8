/*
 * Writes a segment, its subtree and whatever they include as one text of parenthesised records.
 * MetafileText chooses the segments and their order, and WriteSegment appends one record for each
 * to a shared string. The helpers below it append too, so the order of calls is the order of the
 * text.
 */
#include <cstdio>
#include <set>

#include "SceneKit/Print.h"
#include "os/NumberFormat.h"

namespace scene {
namespace {

const char* const kChannelNames[kChannelCount] = {"face", "edge", "line", "marker", "text"};

void Quote(std::string& out, const std::string& text)
{
    out += '"';
    // Taken as unsigned so that bytes from 0x80 up, as in UTF-8, pass through unchanged; as signed
    // values they would count as below 0x20 and be escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            // A newline becomes \x0A: four characters and the terminator, which fit the buffer.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

void Number(std::string& out, float v)
{
    out += ' ';
    // Nine significant digits are enough to tell any two floats apart.
    out += os::FormatNumber("%.9g", v);
}

// A colour by name where it has one, as the kit writes with "use color names".
void Colour(std::string& out, const Rgb& c)
{
    if (c == Rgb{0, 0, 0}) out += " black";
    else if (c == Rgb{1, 1, 1}) out += " white";
    else {
        Number(out, c.r);
        Number(out, c.g);
        Number(out, c.b);
    }
}

void Points(std::string& out, const float* p, size_t vertices)
{
    // The vertex count goes first, so a reader knows that three times as many numbers follow.
    out += ' ';
    out += std::to_string(vertices);
    for (size_t i = 0; i < vertices * 3; ++i) Number(out, p[i]);
}

void WriteSegment(std::string& out, const Scene& scene, const Segment& seg)
{
    out += "(Segment ";
    Quote(out, scene.PathOf(seg.key));
    out += '\n';
    const Attributes& a = seg.attrs;
    for (int i = 0; i < kChannelCount; ++i)
        if (a.colour[i]) {
            out += " (Color ";
            out += kChannelNames[i];
            Colour(out, *a.colour[i]);
            out += ")\n";
        }
    if (a.window) {
        out += " (Color window";
        Colour(out, *a.window);
        out += ")\n";
    }
    for (int i = 0; i < kChannelCount; ++i)
        if (a.visible[i])
            out += std::string(" (Visibility ") + kChannelNames[i] + (*a.visible[i] ? " on)\n" : " off)\n");
    for (const auto& [name, value] : a.options) {
        out += " (User_Option ";
        Quote(out, name);
        out += ' ';
        Quote(out, value);
        out += ")\n";
    }
    for (const Shell& sh : seg.shells) {
        const ShellGeometry g = scene.GeometryOf(sh);
        out += " (Shell";
        Points(out, g.points, g.vertices);
        out += ' ' + std::to_string(g.faces);
        for (size_t i = 0; i < g.faces * 3; ++i) out += ' ' + std::to_string(g.triangles[i]);
        out += ")\n";
    }
    for (const Polyline& l : seg.lines) {
        out += " (Polyline";
        Points(out, l.points.data(), l.points.size() / 3);
        out += ")\n";
    }
    for (const Label& t : seg.labels) {
        out += " (Text";
        Number(out, t.x);
        Number(out, t.y);
        Number(out, t.z);
        out += ' ';
        Quote(out, t.text);
        out += ")\n";
    }
    for (Key inc : seg.includes) {
        out += " (Include ";
        // An include is written as a path, not as a copy; the included segment gets its own record
        // from MetafileText.
        Quote(out, scene.PathOf(inc));
        out += ")\n";
    }
    out += ")\n";
}

}  // namespace

std::string MetafileText(const Scene& scene, Key segment)
{
    std::string out = ";; KVX scene metafile 1\n";
    // An unknown key gives the header line alone.
    if (!scene.Get(segment)) return out;
    std::set<Key> written;
    std::vector<Key> roots{segment};
    // Included segments follow once each, in the order they are first met.
    for (size_t r = 0; r < roots.size(); ++r)
        for (Key k : scene.Subtree(roots[r])) {
            // Ends include cycles: if A includes B and B includes A, A is already in the set when
            // B is written.
            if (!written.insert(k).second) continue;
            const Segment& seg = *scene.Get(k);
            WriteSegment(out, scene, seg);
            for (Key inc : seg.includes)
                if (!written.count(inc)) roots.push_back(inc);
        }
    return out;
}

}  // namespace scene
