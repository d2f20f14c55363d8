#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace os {

// What is wrong with an argument a program could not place, for ProgramUsage::Refuse: one of the options
// that take a value (`valued`, with their dashes) given last without it, another option, or a word where
// the program takes none.
inline std::string WrongArgument(const std::string& arg, std::initializer_list<std::string_view> valued = {})
{
    for (std::string_view v : valued)
        if (arg == v) return "missing value after " + arg;
    return (arg.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
}

// The "--name value" pairs of a command-line tool, by name (a later pair wins).
struct ToolOptions {
    bool ok = false;    // false: an argument is not such a pair, or names an unknown option
    std::string error;  // what is wrong, for ProgramUsage::Refuse: "unknown option --x", "missing value after --x"
    std::map<std::string, std::string> values;
};

inline ToolOptions ParseToolOptions(int argc, char** argv, std::initializer_list<std::string_view> known)
{
    ToolOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || (a.rfind("--", 0) == 0 && a.substr(2) == k);
        if (!isKnown || i + 1 >= argc) {
            o.error = isKnown ? "missing value after " + a : WrongArgument(a);
            return o;
        }
        o.values[a.substr(2)] = argv[++i];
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
// "--help" (or "-h") as the only argument: how a program whose command line the design fixes (fields,
// positions) is asked, since anywhere else the text may be one of its fields.
inline bool AsksOnlyForHelp(int argc, char** argv) { return argc == 2 && IsHelpRequest(argv[1]); }

// How every program of the build answers a person on its command line: "--help" prints the usage on
// standard output and the program ends with 0; a wrong argument is one line on standard error that names
// the program and what is wrong, and the program ends with 2. (Where the design fixes another answer for
// a wrong command line, the program gives that one.)
struct ProgramUsage {
    const char* name;  // the program's name as installed ("SwarmFetch"), never the path it was started by
    const char* text;  // "usage: <name> ..." and what follows, each line ended

    int Help() const
    {
        std::fputs(text, stdout);
        return 0;
    }
    // "<name>: <problem> (<name> --help shows the usage)"
    int Refuse(const std::string& problem) const
    {
        std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", name, problem.c_str(), name);
        return 2;
    }
};

}  // namespace os
