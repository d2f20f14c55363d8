#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SceneKit/Scene.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/ProgramRun.h"
#include "os/TextCodec.h"

// A small floor drawing: an axis line with its label under ".../axis/axis/axis", a wall line, a room
// label, and a line of the given colour (0..255). No `type` leaves "/object" without user options.
inline void WriteDrawing(const std::string& path, const std::string& type, int r = 250, int g = 245, int b = 241,
                         float wallY = 0)
{
    scene::Scene s;
    const scene::Key object = s.Create("/object");
    if (!type.empty()) s.Get(object)->attrs.options["type"] = type;
    scene::Segment* axis = s.Get(s.Create("/object/axis/axis/axis"));
    axis->lines.push_back({{0, -1, 0, 0, 9, 0}});
    axis->labels.push_back({0, -1, 0, "A1"});
    s.Get(s.Create("/object/wall"))->lines.push_back({{0, wallY, 0, 12, wallY, 0}});
    s.Get(s.Create("/object/room"))->labels.push_back({6, 4, 0, "客厅"});
    scene::Segment* note = s.Get(s.Create("/object/note"));
    note->lines.push_back({{0, 8, 0, 12, 8, 0}});
    note->attrs.colour[scene::kLine] = scene::Rgb{r / 255.0f, g / 255.0f, b / 255.0f};
    scene::WriteSceneFile(s, path);
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Gbk(const std::string& utf8) { return os::text::ToGbk(os::text::FromUtf8(utf8)); }

// A PDF's bytes with the dates in its information dictionary ("(D:...)") left empty: the rest is the drawing's.
inline std::string UndatedPdf(const std::filesystem::path& path)
{
    std::string pdf = ReadAll(path);
    for (size_t at = 0; (at = pdf.find("(D:", at)) != std::string::npos; at += 3) {
        const size_t end = pdf.find(')', at);
        if (end == std::string::npos) break;
        pdf.erase(at + 3, end - at - 3);
    }
    return pdf;
}

// What a poppler tool prints about a PDF.
inline std::string Poppler(const std::string& tool, const std::vector<std::string>& args)
{
    const TestKit::ProgramRun run =
        TestKit::RunProgram("/usr/bin/" + tool, args, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    return run.Succeeded() ? run.output : "(" + tool + " failed)";
}
