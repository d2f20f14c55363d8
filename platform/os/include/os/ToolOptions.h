#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace os {

// The "--name value" pairs of a command-line tool, by name (a later pair wins).
struct ToolOptions {
    bool ok = false;    // false: an argument is not such a pair, or names an unknown option
    std::string error;  // "unknown option --x"; empty when the shape was wrong
    std::map<std::string, std::string> values;
};

inline ToolOptions ParseToolOptions(int argc, char** argv, std::initializer_list<std::string_view> known)
{
    ToolOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) return o;
        o.values[a.substr(2)] = argv[++i];
    }
    for (const auto& [name, value] : o.values) {
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || name == k;
        if (!isKnown) {
            o.error = "unknown option --" + name;
            return o;
        }
    }
    o.ok = true;
    return o;
}

// "--help" or "-h": the tool prints its usage to standard output and ends with 0.
inline bool IsHelpRequest(std::string_view arg) { return arg == "--help" || arg == "-h"; }
inline bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsHelpRequest(argv[i])) return true;
    return false;
}

}  // namespace os
