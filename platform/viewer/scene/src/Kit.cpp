/*
 * Carries out a text-driven set of commands on a scene of nested segments. Setters act on the
 * current segment, which opening and closing move along a stack. Option text is cut at separators
 * outside parentheses and parsed into a temporary set, and the segment changes only once the whole
 * text has been read. Refusals go through one helper that prints a message and returns it as the
 * status. Searches collect their results at Begin, hand them out one by one and drop them at End.
 * A process-wide recorder, if set, is told of commands before they are carried out.
 */
#include "SceneKit/Kit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "SceneKit/Print.h"
#include "os/DebugOutput.h"
#include "os/Files.h"

namespace scene {
namespace {

std::mutex g_recorderLock;
std::function<void(const std::string&)> g_recorder;

void Record(const std::string& call)
{
    // Copied under the lock and called after it is released, so a recorder may itself set another
    // recorder or make calls that are recorded; with the lock held either would deadlock.
    std::function<void(const std::string&)> r;
    {
        std::lock_guard<std::mutex> lock(g_recorderLock);
        r = g_recorder;
    }
    if (r) r(call);
}

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Splits at a separator outside parentheses; unbalanced parentheses give false.
bool SplitTop(const std::string& text, char sep, std::vector<std::string>& parts)
{
    // With ',' the text "face=(a,b), edge=red" gives "face=(a,b)" and "edge=red". Parts come out
    // trimmed and empty ones are kept: "a," gives "a" and "", and an empty text gives one empty
    // part, so after success there is at least one. After false, parts may hold the pieces found
    // so far.
    parts.clear();
    int depth = 0;
    std::string cur;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
        if (c == sep && depth == 0) {
            parts.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (depth != 0) return false;
    parts.push_back(Trim(cur));
    return true;
}

// A channel name; -1 for a window, -2 for unknown.
int ChannelOf(const std::string& name)
{
    static const std::pair<const char*, int> kNames[] = {
        {"face", kFace},  {"faces", kFace},    {"edge", kEdge},      {"edges", kEdge},    {"line", kLine},
        {"lines", kLine}, {"polyline", kLine}, {"polylines", kLine}, {"marker", kMarker}, {"markers", kMarker},
        {"text", kText},  {"window", -1},      {"windows", -1}};
    for (const auto& [n, c] : kNames)
        if (name == n) return c;
    return -2;
}

bool ParseNumber(const std::string& text, float& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // The whole text has to be used up: "0.5" passes, "0.5x" stops at the x and is refused. NaN
    // fails both comparisons.
    return end && *end == '\0' && out >= 0.0f && out <= 1.0f;
}

bool NamedColour(const std::string& name, Rgb& out)
{
    static const std::pair<const char*, Rgb> kColours[] = {
        {"white", {1, 1, 1}},         {"black", {0, 0, 0}},        {"red", {1, 0, 0}},  {"green", {0, 1, 0}},
        {"blue", {0, 0, 1}},          {"yellow", {1, 1, 0}},       {"cyan", {0, 1, 1}}, {"magenta", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}}};
    for (const auto& [n, c] : kColours)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

// "(diffuse=R=r G=g B=b)", "R=r G=g B=b", "white", ...
bool ParseColourValue(std::string v, Rgb& out)
{
    // "(diffuse=R=1 G=0 B=0.5)" loses its parentheses, then "diffuse" and its '=', and the three
    // components are read from "R=1 G=0 B=0.5".
    v = Trim(v);
    if (!v.empty() && v.front() == '(') {
        if (v.back() != ')') return false;
        v = Trim(v.substr(1, v.size() - 2));
    }
    const std::string lower = LowerAscii(v);
    if (lower.rfind("diffuse", 0) == 0) {
        const size_t eq = v.find('=');
        if (eq == std::string::npos || Trim(v.substr(7, eq - 7)) != "") return false;
        v = Trim(v.substr(eq + 1));
    }
    if (NamedColour(LowerAscii(v), out)) return true;
    static const char kComp[3] = {'R', 'G', 'B'};
    float vals[3];
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        while (pos < v.size() && v[pos] == ' ') ++pos;
        // Components must come in the order R, G, B with the '=' right behind the letter; adding
        // 32 to an ASCII capital gives its small letter.
        if (pos + 1 >= v.size() || (v[pos] != kComp[i] && v[pos] != kComp[i] + 32) || v[pos + 1] != '=') return false;
        pos += 2;
        size_t end = v.find(' ', pos);
        if (end == std::string::npos) end = v.size();
        if (!ParseNumber(v.substr(pos, end - pos), vals[i])) return false;
        pos = end;
    }
    if (Trim(v.substr(pos)) != "") return false;
    out = {vals[0], vals[1], vals[2]};
    return true;
}

enum class Kind { kVisibility, kColour };

Status ParseOptions(const std::string& text, Kind kind, OptionSet& out)
{
    // Filled aside and copied to out at the very end, so a refused text leaves the caller's set as
    // it was.
    OptionSet set;
    std::vector<std::string> items;
    if (Trim(text).empty() || !SplitTop(text, ',', items)) return {"unreadable option text"};
    for (const std::string& item : items) {
        std::vector<std::string> parts;
        // "faces=edges=red" splits into faces, edges and red: the last part is the value and those
        // before it are names. Components need parentheses in this text, since "faces=R=1 G=0 B=0"
        // would be cut at each '=' and be refused.
        if (!SplitTop(item, '=', parts) || parts.size() < 2) return {"no value in \"" + item + "\""};
        const std::string value = parts.back();
        parts.pop_back();
        // In "faces=diffuse=red" the middle word names no channel and is dropped. The size check
        // keeps the word in a lone "diffuse=red", which then fails as an unknown name.
        if (kind == Kind::kColour && parts.size() > 1 && LowerAscii(parts.back()) == "diffuse") parts.pop_back();
        for (const std::string& raw : parts) {
            const std::string name = LowerAscii(raw);
            const int channel = ChannelOf(name);
            if (channel == -2 || (channel == -1 && kind == Kind::kVisibility)) return {"unknown name \"" + raw + "\""};
            if (kind == Kind::kVisibility) {
                const std::string v = LowerAscii(value);
                if (v != "on" && v != "off") return {"unknown value \"" + value + "\""};
                set.visible[channel] = v == "on";
                continue;
            }
            if (channel >= 0 && LowerAscii(value) == "none") {
                set.colour[channel].reset();
                // An empty optional already means that the channel was not named, so clearing
                // needs this flag of its own.
                set.cleared[channel] = true;
                continue;
            }
            Rgb rgb;
            if (!ParseColourValue(value, rgb)) return {"unknown colour \"" + value + "\""};
            if (channel == -1) set.window = rgb;
            else set.colour[channel] = rgb;
        }
    }
    out = set;
    return {};
}

// Key 12 with "faces=red" gives "SetColor(12, faces=red)"; an empty text leaves out the comma, as
// in "SetColor(12)".
std::string Format(const char* fmt, Key key, const std::string& text)
{
    char head[32];
    std::snprintf(head, sizeof head, "%d", key);
    std::string s = fmt;
    s += "(";
    s += head;
    if (!text.empty()) s += ", " + text;
    return s + ")";
}

}  // namespace

Status ParseVisibility(const std::string& text, OptionSet& out) { return ParseOptions(text, Kind::kVisibility, out); }

Status ParseColour(const std::string& text, OptionSet& out) { return ParseOptions(text, Kind::kColour, out); }

std::string DescribeColour(const Attributes& attrs)
{
    // Index i serves for both the name and the channel, so the order has to follow the channel
    // numbers. The words also have to be ones ChannelOf knows, or the description could not be set
    // back.
    static const char* kNames[kChannelCount] = {"face", "edge", "line", "marker", "text"};
    std::string out;
    auto add = [&out](const char* name, const Rgb& c) {
        char buf[96];
        // Nine significant digits bring a float back to exactly the same value when parsed.
        std::snprintf(buf, sizeof buf, "%s=(R=%.9g G=%.9g B=%.9g)", name, c.r, c.g, c.b);
        if (!out.empty()) out += ",";
        out += buf;
    };
    // With any colour, every channel is named (unset ones as "none"), so setting the description
    // back gives exactly these colours whatever was painted since.
    if (attrs.HasColour())
        for (int i = 0; i < kChannelCount; ++i) {
            if (attrs.colour[i]) add(kNames[i], *attrs.colour[i]);
            else out += std::string(out.empty() ? "" : ",") + kNames[i] + "=none";
        }
    if (attrs.window) add("windows", *attrs.window);
    return out;
}

Status Kit::Fail(const std::string& op, const std::string& text, const std::string& why) const
{
    const std::string message = "SceneKit: " + op + " refused \"" + text + "\": " + why;
    os::OutputDebugString(CString(message + "\n"));
    return {message};
}

Key Kit::OpenSegmentByKey(Key key)
{
    Record(Format("OpenSegmentByKey", key, ""));
    // An unknown key opens nothing and gives 0; a CloseSegment after that would close the segment
    // outside it.
    if (!scene_.Get(key)) return 0;
    open_.push_back(key);
    return key;
}

Key Kit::OpenSegment(const std::string& name)
{
    Record("OpenSegment(" + name + ")");
    // A name with a leading '/' is a full path; any other is put below the current segment, "b"
    // under "/a" giving "/a/b". The root is a case of its own, as its path already ends in '/' and
    // "//b" would come out. With no segment open a relative name gives 0 and opens nothing.
    Key key = 0;
    if (!name.empty() && name[0] == '/') key = scene_.Create(name);
    else if (Current())
        key = scene_.Create(scene_.PathOf(Current()) == "/" ? "/" + name : scene_.PathOf(Current()) + "/" + name);
    if (key) open_.push_back(key);
    return key;
}

void Kit::CloseSegment()
{
    // Recorded before the pop, while the segment being closed is still the current one. A close
    // with nothing open changes nothing.
    Record(Format("CloseSegment", Current(), ""));
    if (!open_.empty()) open_.pop_back();
}

Status Kit::SetVisibility(const std::string& text)
{
    Record(Format("SetVisibility", Current(), text));
    OptionSet set;
    // The text is parsed before the segment is looked up, so a bad text is reported as such even
    // when none is open.
    Status st = ParseVisibility(text, set);
    if (!st) return Fail("SetVisibility", text, st.error);
    Segment* s = scene_.Get(Current());
    if (!s) return Fail("SetVisibility", text, "no open segment");
    for (int i = 0; i < kChannelCount; ++i)
        if (set.visible[i]) s->attrs.visible[i] = set.visible[i];
    return {};
}

Status Kit::SetColor(const std::string& text)
{
    Record(Format("SetColor", Current(), text));
    OptionSet set;
    Status st = ParseColour(text, set);
    if (!st) return Fail("SetColor", text, st.error);
    Segment* s = scene_.Get(Current());
    if (!s) return Fail("SetColor", text, "no open segment");
    for (int i = 0; i < kChannelCount; ++i) {
        if (set.colour[i]) s->attrs.colour[i] = set.colour[i];
        if (set.cleared[i]) s->attrs.colour[i].reset();
    }
    if (set.window) s->attrs.window = set.window;
    return {};
}

// Takes away colours only; visibility and user options stay. With no segment open it does nothing
// and reports nothing.
void Kit::UnSetColor()
{
    Record(Format("UnSetColor", Current(), ""));
    if (Segment* s = scene_.Get(Current())) {
        s->attrs.colour = {};
        s->attrs.window.reset();
    }
}

Status Kit::SetUserOptions(const std::string& text)
{
    Record(Format("SetUserOptions", Current(), text));
    Segment* s = scene_.Get(Current());
    if (!s) return Fail("SetUserOptions", text, "no open segment");
    std::vector<std::string> items;
    // Gathered first so that a bad item further on leaves the segment's options untouched. A name
    // given twice keeps its last value: "a=1,a=2" stores 2.
    std::map<std::string, std::string> parsed;
    if (!SplitTop(text, ',', items)) return Fail("SetUserOptions", text, "unbalanced parentheses");
    for (const std::string& item : items) {
        // Cut at the first '=', so the value may hold more of them: "a=b=c" stores "b=c" under
        // "a". Without an '=' the name becomes the whole item, and the check below refuses it.
        const size_t eq = item.find('=');
        const std::string name = Trim(item.substr(0, eq));
        if (eq == std::string::npos || name.empty())
            return Fail("SetUserOptions", text, "no value in \"" + item + "\"");
        parsed[name] = Trim(item.substr(eq + 1));
    }
    for (auto& [k, v] : parsed) s->attrs.options[k] = v;
    return {};
}

std::string Kit::ShowColor(Key key) const
{
    Record(Format("ShowColor", key, ""));
    const Segment* s = scene_.Get(key);
    return s ? DescribeColour(s->attrs) : std::string();
}

std::string Kit::ShowColorByPath(const std::string& path) const
{
    Record("ShowColorByPath(" + path + ")");
    const Segment* s = scene_.Get(scene_.Find(path));
    return s ? DescribeColour(s->attrs) : std::string();
}

std::string Kit::ShowSegment(Key key) const
{
    Record(Format("ShowSegment", key, ""));
    return scene_.PathOf(key);
}

Status Kit::BeginContentsSearch(const std::string& scope, const std::string& types)
{
    Record(Format("BeginContentsSearch", Current(), scope + ", " + types));
    // A refused search still opens one (empty), so every Begin has its End.
    searches_.emplace_back();
    auto& found = searches_.back().found;
    bool wantSeg = false, wantGeo = false, wantColour = false;
    std::vector<std::string> names;
    SplitTop(types, ',', names);
    for (const std::string& n : names) {
        const std::string t = LowerAscii(n);
        if (t == "segment" || t == "segments") wantSeg = true;
        else if (t == "geometry") wantGeo = true;
        else if (t == "color" || t == "colour") wantColour = true;
        else return Fail("BeginContentsSearch", types, "unknown type \"" + n + "\"");
    }
    Key root = 0;
    bool below = false;
    // "." is the current segment alone and "..." adds what lies below it. "/a/b/..." loses its
    // last four characters and searches "/a/b" and below; other text is taken as the path of a
    // single segment.
    if (scope == "." || scope == "...") {
        root = Current();
        below = scope == "...";
    } else if (scope.size() > 4 && scope.compare(scope.size() - 4, 4, "/...") == 0) {
        root = scene_.Find(scope.substr(0, scope.size() - 4));
        below = true;
    } else {
        root = scene_.Find(scope);
    }
    if (!root) return Fail("BeginContentsSearch", scope, "no such segment");
    // "..." reaches what the segments below include as well (the model under "/object").
    std::vector<Key> keys{root};
    if (below) {
        keys.clear();
        // An include can make a segment reachable by more than one way; the set lets each be
        // visited once and ends the walk if includes form a loop.
        std::set<Key> seen;
        std::vector<Key> todo{root};
        while (!todo.empty()) {
            const Key k = todo.back();
            todo.pop_back();
            if (!seen.insert(k).second) continue;
            keys.push_back(k);
            const Segment& s = *scene_.Get(k);
            // The stack hands back the last pushed first, so both lists go on in reverse and
            // includes go before children. Children a, b and include m are pushed as m, b, a and
            // visited as a with all below it, then b, then m.
            for (auto it = s.includes.rbegin(); it != s.includes.rend(); ++it) todo.push_back(*it);
            for (auto it = s.children.rbegin(); it != s.children.rend(); ++it) todo.push_back(*it);
        }
    }
    // Segment results carry the key of the child, so "." lists what is under the current segment
    // and not that segment itself. Geometry and colour carry the key of the segment that holds
    // them: three shells give three equal "shell" entries, and an include gives the including
    // segment, not the included one.
    for (Key k : keys) {
        const Segment& s = *scene_.Get(k);
        if (wantSeg)
            for (Key c : s.children) found.emplace_back("segment", c);
        if (wantGeo) {
            for (size_t i = 0; i < s.shells.size(); ++i) found.emplace_back("shell", k);
            for (size_t i = 0; i < s.lines.size(); ++i) found.emplace_back("polyline", k);
            for (size_t i = 0; i < s.labels.size(); ++i) found.emplace_back("text", k);
            for (size_t i = 0; i < s.includes.size(); ++i) found.emplace_back("include", k);
        }
        if (wantColour && s.attrs.HasColour()) found.emplace_back("color", k);
    }
    return {};
}

// Serves the innermost search, so one search can run to its end inside another without moving the
// outer one's position. On false, type and key are left as they were.
bool Kit::FindContents(std::string& type, Key& key)
{
    if (searches_.empty()) return false;
    Search& s = searches_.back();
    if (s.at >= s.found.size()) return false;
    type = s.found[s.at].first;
    key = s.found[s.at].second;
    ++s.at;
    return true;
}

void Kit::EndContentsSearch()
{
    Record(Format("EndContentsSearch", Current(), ""));
    if (!searches_.empty()) searches_.pop_back();
}

Status Kit::BeginSegmentSearch(const std::string& pattern)
{
    Record("BeginSegmentSearch(" + pattern + ")");
    // Only one of these searches runs at a time: a second Begin drops the results of the first,
    // unlike the contents searches, which nest.
    segmentsFound_.clear();
    segmentAt_ = 0;
    if (pattern.rfind("/.../", 0) == 0) {
        const std::string name = pattern.substr(5);
        if (name.empty() || name.find('/') != std::string::npos) return Fail("BeginSegmentSearch", pattern, "bad name");
        for (Key k : scene_.Subtree(scene_.Root()))
            if (k != scene_.Root() && (name == "*" || scene_.Get(k)->name == name))
                segmentsFound_.push_back(scene_.PathOf(k));
        return {};
    }
    if (pattern.empty() || pattern[0] != '/') return Fail("BeginSegmentSearch", pattern, "not a path");
    if (scene_.Find(pattern)) segmentsFound_.push_back(scene_.PathOf(scene_.Find(pattern)));
    return {};
}

bool Kit::FindSegment(std::string& path)
{
    if (segmentAt_ >= segmentsFound_.size()) return false;
    path = segmentsFound_[segmentAt_++];
    return true;
}

void Kit::EndSegmentSearch()
{
    Record("EndSegmentSearch()");
    segmentsFound_.clear();
    segmentAt_ = 0;
}

Status Kit::DefineSystemOptions(const std::string& text)
{
    Record("DefineSystemOptions(" + text + ")");
    std::vector<std::string> items;
    if (!SplitTop(text, ',', items)) return Fail("DefineSystemOptions", text, "unbalanced parentheses");
    for (const std::string& item : items) {
        const size_t eq = item.find('=');
        const std::string name = LowerAscii(Trim(item.substr(0, eq)));
        // Both known options are checked and nothing is stored: "no warnings" has to stand without
        // a value, "font directory" needs one that is not blank.
        if (eq == std::string::npos && name == "no warnings") continue;
        if (eq != std::string::npos && name == "font directory" && !Trim(item.substr(eq + 1)).empty()) continue;
        return Fail("DefineSystemOptions", text, "unknown option \"" + item + "\"");
    }
    return {};
}

Status Kit::SetHandedness(const std::string& text)
{
    Record(Format("SetHandedness", Current(), text));
    if (!scene_.Get(Current())) return Fail("SetHandedness", text, "no open segment");
    if (LowerAscii(Trim(text)) != "right") return Fail("SetHandedness", text, "scenes are right-handed");
    return {};
}

std::string Kit::ShowKeyStatus(Key key) const
{
    Record(Format("ShowKeyStatus", key, ""));
    return scene_.Get(key) ? "valid" : "invalid";
}

// Gives a count, not a yes or no: a face colour and a window colour make 2. Without an open
// segment the answer is 0 even for an item it does not know; -1 needs an open one.
int Kit::ShowExistence(const std::string& what) const
{
    Record(Format("ShowExistence", Current(), what));
    const Segment* s = scene_.Get(Current());
    const std::string w = LowerAscii(Trim(what));
    if (!s) return 0;
    if (w == "user options" || w == "user option") return int(s->attrs.options.size());
    if (w == "color" || w == "colour") {
        int n = 0;
        for (const auto& c : s->attrs.colour) n += c ? 1 : 0;
        return n + (s->attrs.window ? 1 : 0);
    }
    Fail("ShowExistence", what, "unknown item");
    return -1;
}

std::string Kit::ShowOneUserOption(const std::string& name) const
{
    Record(Format("ShowOneUserOption", Current(), name));
    const Segment* s = scene_.Get(Current());
    if (!s) return {};
    const auto found = s->attrs.options.find(name);
    return found == s->attrs.options.end() ? std::string() : found->second;
}

std::vector<Kit::ColourByValue> Kit::ShowColorByValue() const
{
    Record(Format("ShowColorByValue", Current(), ""));
    // Plural forms that ChannelOf also knows, so a result can be handed to SetColorByValue as it
    // is. Their order has to follow the channel numbers.
    static const char* kPlural[kChannelCount] = {"faces", "edges", "lines", "markers", "text"};
    std::vector<ColourByValue> out;
    const Segment* s = scene_.Get(Current());
    if (!s) return out;
    for (int i = 0; i < kChannelCount; ++i)
        if (const auto& c = s->attrs.colour[i]) out.push_back({kPlural[i], "RGB", c->r, c->g, c->b});
    if (s->attrs.window) out.push_back({"windows", "RGB", s->attrs.window->r, s->attrs.window->g, s->attrs.window->b});
    return out;
}

Status Kit::SetColorByValue(const std::string& which, const std::string& space, float a, float b, float c)
{
    const std::string text =
        which + ", " + space + ", " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    Record(Format("SetColorByValue", Current(), text));
    if (LowerAscii(Trim(space)) != "rgb") return Fail("SetColorByValue", text, "only RGB is known");
    for (float v : {a, b, c})
        if (!(v >= 0.0f && v <= 1.0f)) return Fail("SetColorByValue", text, "component outside 0..1");
    Segment* s = scene_.Get(Current());
    if (!s) return Fail("SetColorByValue", text, "no open segment");
    std::vector<std::string> names;
    SplitTop(which, ',', names);
    // All names are resolved before the first colour is set, so an unknown one among them changes
    // nothing.
    std::vector<int> channels;
    for (const std::string& n : names) {
        const int channel = ChannelOf(LowerAscii(n));
        if (channel == -2) return Fail("SetColorByValue", text, "unknown name \"" + n + "\"");
        channels.push_back(channel);
    }
    for (int channel : channels) {
        if (channel == -1) s->attrs.window = Rgb{a, b, c};
        else s->attrs.colour[channel] = Rgb{a, b, c};
    }
    return {};
}

Status Kit::WriteMetafile(const std::string& segment, const std::string& fileName, const std::string& options,
                          os::Flush flush)
{
    Record(Format("WriteMetafile", Current(), segment + ", " + fileName + ", " + options));
    const Key key = segment == "." ? Current() : scene_.Find(segment);
    if (!scene_.Get(key)) return Fail("WriteMetafile", segment, "no such segment");
    // The directory option comes last and may hold commas: it is cut off before the others are split.
    std::string rest = options, directory;
    const size_t dir = rest.find("directory=\"");
    if (dir != std::string::npos) {
        // In the options text use color names, directory="/tmp/a,b" dir is 17, the path starts 11
        // characters on at 28 and the last quote is at 36, which leaves 8 characters. With just
        // the opening quote close is dir + 10, and with an empty path dir + 11; both are refused.
        const size_t close = rest.rfind('"');
        if (close <= dir + 11) return Fail("WriteMetafile", options, "unclosed directory");
        directory = rest.substr(dir + 11, close - dir - 11);
        rest = rest.substr(0, dir);
    }
    std::vector<std::string> items;
    SplitTop(rest, ',', items);
    for (const std::string& item : items) {
        const std::string o = LowerAscii(item);
        // Cutting the directory off leaves a trailing comma and so an empty item, which is let
        // through. The three named options are accepted without effect on the file.
        if (o.empty() || o == "use color names" || o == "follow cross-references" || o == "save state = texture")
            continue;
        return Fail("WriteMetafile", options, "unknown option \"" + item + "\"");
    }
    std::string path = fileName;
    if (!directory.empty() && fileName.find('/') == std::string::npos) path = directory + "/" + fileName;
    const CString target = os::FromNativePath(path);
    const std::string text = MetafileText(scene_, key);
    if (!(flush == os::Flush::ToDisk ? os::WriteFile(target, text) : os::WriteFileUnflushed(target, text)))
        return Fail("WriteMetafile", path, "cannot write");
    return {};
}

// An empty function turns recording off. The recorder is shared by every Kit and runs on whichever
// thread makes the call, possibly just after it has been replaced, since Record works on a copy.
void SetCallRecorder(std::function<void(const std::string& call)> recorder)
{
    std::lock_guard<std::mutex> lock(g_recorderLock);
    g_recorder = std::move(recorder);
}

}  // namespace scene
