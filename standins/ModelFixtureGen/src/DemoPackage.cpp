#include "ModelFixtureGen/DemoPackage.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Package.h"

namespace ModelFixtureGen {

std::string ProjectPackageBytes(const Project& project, std::string& error)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "kvx-demo-package-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        error = "no temporary folder for the package";
        return {};
    }
    std::string bytes;
    if (WriteProjectPackage(project, Options{}, folder, error)) {
        const fs::path archive =
            fs::path(folder) / project.code / (project.code + (project.kind == Kind::ZJ ? ".qvzj" : ".kvx"));
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty()) error = project.code + ": the package could not be read back";
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return bytes;
}

}  // namespace ModelFixtureGen
