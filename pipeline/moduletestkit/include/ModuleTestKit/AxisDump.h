#pragma once

// What the axis library gives for a model package, as AttrAxisDump prints it: the crossings of each
// floor and the floor elevations, for a module test to hold the module's axis records against. The
// test program's folder holds AttrAxisDump (the test depends on it).

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestKit/ProgramRun.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace ModuleTestKit {

struct AxisDump {
    bool ok = false;
    std::string output;  // the program's output, for a failure's message
    // Floor -> its crossings in the library's order, each "label | axis 1 | axis 2 | x | y | elevation".
    std::map<std::string, std::vector<std::string>> crossings;
    std::map<std::string, std::string> elevations;  // floor -> elevation

    // AttrAxisDump --discipline `discipline` over the package's model file `model`.
    AxisDump(const std::string& discipline, const std::string& model)
    {
        const TestKit::ProgramRun dump = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "AttrAxisDump",
                                                             {"--discipline", discipline, model}, {});
        ok = dump.Succeeded();
        output = dump.output;
        std::istringstream lines(dump.output);
        std::string floor;
        enum { None, Crossings, Elevations } part = None;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("floor elevations ", 0) == 0) part = Elevations;
            else if (line.rfind("floor ", 0) == 0) floor = line.substr(6), part = None;
            else if (line.rfind("  crossings ", 0) == 0) part = Crossings, crossings[floor];
            else if (part == Crossings && line.rfind("    ", 0) == 0) crossings[floor].push_back(line.substr(4));
            else if (part == Elevations && line.rfind("  ", 0) == 0 && line.find(" = ") != std::string::npos)
                elevations[line.substr(2, line.find(" = ") - 2)] = line.substr(line.find(" = ") + 3);
            else part = None;
        }
    }
};

}  // namespace ModuleTestKit
