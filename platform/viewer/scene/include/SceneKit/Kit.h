#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"
#include "os/Files.h"

namespace scene {

// An error text; empty means the call did what it was asked.
struct Status {
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// One parsed option text: the channels named and what is set for them.
struct OptionSet {
    std::array<std::optional<Rgb>, kChannelCount> colour;
    std::array<std::optional<bool>, kChannelCount> visible;
    std::array<bool, kChannelCount> cleared{};  // "none": the channel's colour is unset
    std::optional<Rgb> window;
};

// The option grammar of the kit's texts: items separated by commas, each "name[=name...] = value",
// the value "on", "off", a colour name or "(R=r G=g B=b)", optionally after "diffuse=", or for a
// colour channel "none" (unset; descriptions name unset channels so).
// A name or value it does not know is an error.
KVX_API Status ParseVisibility(const std::string& text, OptionSet& out);
KVX_API Status ParseColour(const std::string& text, OptionSet& out);
// A colour description as ShowColor gives it (and SetColor takes back).
KVX_API std::string DescribeColour(const Attributes& attrs);

// The kit's calls over one scene, as a program of the design makes them: a stack of open segments,
// attribute texts and searches that are begun, read and ended.
class KVX_API Kit {
public:
    explicit Kit(Scene& scene) : scene_(scene) {}

    Key OpenSegmentByKey(Key key);             // 0 for an unknown key (nothing opened)
    Key OpenSegment(const std::string& name);  // absolute, or below the open segment; created
    void CloseSegment();
    Key Current() const { return open_.empty() ? 0 : open_.back(); }

    Status SetVisibility(const std::string& text);
    Status SetColor(const std::string& text);
    void UnSetColor();
    Status SetUserOptions(const std::string& text);  // "name=value[, ...]"
    std::string ShowColor(Key key) const;            // empty without a colour of its own
    std::string ShowColorByPath(const std::string& path) const;
    std::string ShowSegment(Key key) const;  // the full path

    // Contents search (searches nest: End goes back to the search begun before): scope is a path (that segment alone), "." (the open segment), "..." (the
    // open segment and all below, and what they include) or a path ending in "/..."; types among "Segment", "Geometry",
    // "Color" separated by commas.
    Status BeginContentsSearch(const std::string& scope, const std::string& types);
    bool FindContents(std::string& type, Key& key);
    void EndContentsSearch();
    // Segment search: an absolute path, or "/.../name" for a segment of that name anywhere.
    Status BeginSegmentSearch(const std::string& pattern);
    bool FindSegment(std::string& path);
    void EndSegmentSearch();

    // The graphics kit's calls a print preparation makes over a loaded drawing.
    // System options: "no warnings" and "font directory = <folder>" are taken and change nothing
    // here (warnings go to the debug output as errors do; texts use the paint kit's font table).
    Status DefineSystemOptions(const std::string& text);
    // Our scenes are right-handed: "right" is taken, anything else refused.
    Status SetHandedness(const std::string& text);
    std::string ShowKeyStatus(Key key) const;  // "valid" for a live segment, else "invalid"
    // On the open segment: "user options" counts its user options, "color" its channels with a colour
    // of their own; another word is refused (-1).
    int ShowExistence(const std::string& what) const;
    std::string ShowOneUserOption(const std::string& name) const;  // empty when the option is absent
    // Colours of the open segment by value: one entry a channel with a colour of its own, in
    // channel order, colour space "RGB", components 0..1. SetColorByValue takes a channel list
    // ("lines", "faces,edges", ...) as SetColor does.
    struct ColourByValue {
        std::string which, space;
        float a = 0, b = 0, c = 0;
    };
    std::vector<ColourByValue> ShowColorByValue() const;
    Status SetColorByValue(const std::string& which, const std::string& space, float a, float b, float c);
    // The open segment (".") written as a text metafile: `options` among "use color names",
    // "follow cross-references", "save state = texture", "directory=\"<folder>\"" (the file is
    // named within that folder when the name has no folder of its own); written as os::WriteFile writes,
    // without the flush to disk when `flush` says so.
    Status WriteMetafile(const std::string& segment, const std::string& fileName, const std::string& options,
                         os::Flush flush = os::Flush::ToDisk);

    Scene& GetScene() { return scene_; }

private:
    Status Fail(const std::string& op, const std::string& text, const std::string& why) const;
    Scene& scene_;
    std::vector<Key> open_;
    struct Search {
        std::vector<std::pair<std::string, Key>> found;
        size_t at = 0;
    };
    std::vector<Search> searches_;
    std::vector<std::string> segmentsFound_;
    size_t segmentAt_ = 0;
};

// Test hook: every kit call is reported as "Op(key, text)" while a recorder is set (process-wide; an
// empty function stops recording).
KVX_API void SetCallRecorder(std::function<void(const std::string& call)> recorder);

}  // namespace scene
