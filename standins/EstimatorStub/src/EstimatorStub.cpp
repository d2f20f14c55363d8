// Records its arguments, one a line, in "<its own path>.args" and ends. The record is written beside
// and renamed into place, so a reader sees all of it or nothing.
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 2;
    const std::string record = std::string(self, static_cast<size_t>(length)) + ".args";
    const std::string part = record + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
        if (!out.flush()) return 2;
    }
    return std::rename(part.c_str(), record.c_str()) == 0 ? 0 : 2;
}
