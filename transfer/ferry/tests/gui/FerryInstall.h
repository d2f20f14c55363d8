#pragma once

#include <filesystem>
#include <string>

#include "TestKit/InstallTree.h"

namespace FerryGuiTest {

// The real Ferry in a throw-away installation: the program, its shipped settings and task list
// template, the libraries it loads by name.
inline bool InstallFerry(const TestKit::InstallTree& tree)
{
    if (!tree.Ok()) return false;
    for (const char* folder : {"config", "common/template"})
        std::filesystem::create_directories(tree.ExeDir() + folder);
    if (!tree.CopyFromBuild("Ferry")) return false;
    for (const char* file : {"config/ClientUI.xml", "config/ClientWndTitle.ini", "config/setting.ini",
                             "common/template/TavrelProjXTmpl.xml"})
        if (!tree.CopyFromBuild(file)) return false;
    for (const char* library : {"libHttpFetch.so", "libSwarm.so", "libLocalStore.so"})
        if (!tree.LinkFromBuild(library)) return false;
    if (std::filesystem::exists(TestKit::InstallTree::BuildDir() + "resources")) tree.LinkFromBuild("resources");
    return true;
}

}  // namespace FerryGuiTest
