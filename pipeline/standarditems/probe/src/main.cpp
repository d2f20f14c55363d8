// StandardItemsProbe: asks StandardItems as a processing module does and prints "name=value" lines.
//
//   StandardItemsProbe supp                   supp=1|0, series=N
//   StandardItemsProbe qd|de|rcj FILE CODE... init=1|0, then item.CODE=<fields joined by |> or none
#include <cstdio>
#include <string>

#include "StandardItems/StdLibInfo.h"
#include "os/TextCodec.h"

namespace {

std::string U(const CString& s) { return os::text::ToUtf8(s); }

void Print(const std::string& name, const std::string& value) { std::printf("%s=%s\n", name.c_str(), value.c_str()); }

// Needs argc > 2, since argv[2] is the library file. A failed load does not end the run: it prints
// init=0, and the codes then print "none" because no index was built.
template <class Manager, class Info, class Fields>
int Items(Manager manager, int argc, char** argv, Fields fields)
{
    const bool init = manager->InitLibrary(os::text::FromUtf8(argv[2]));
    Print("init", init ? "1" : "0");
    for (int i = 3; i < argc; ++i) {
        // A new record per code, so that no field or chapter path carries over from the code
        // before.
        Info info;
        Print(std::string("item.") + argv[i],
              manager->GetItem(os::text::FromUtf8(argv[i]), info) ? fields(info) : "none");
    }
    return 0;
}

std::string Join(std::initializer_list<const CString*> fields)
{
    std::string out;
    for (const CString* f : fields) out += (out.empty() ? "" : "|") + U(*f);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "supp") {
        // A start value the interface does not use for "no series" (-1): series=-2 next to supp=0
        // shows that the call gave up before writing it.
        int32_t series = -2;
        Print("supp", GetSuppInfo()->InitSupportProduct(series) ? "1" : "0");
        Print("series", std::to_string(series));
        return 0;
    }
    auto item = [](const ZJPUBLIB::StdItemInfo& i) {
        return Join({&i.Code, &i.SecondText, &i.ThirdText, &i.ChapterCode, &i.ChapterPath});
    };
    // FILE alone is enough; without codes just the init line is printed. A command without FILE
    // falls through to the usage text.
    if (command == "qd" && argc > 2)
        return Items<decltype(GetStdQDInfo()), ZJPUBLIB::StdItemInfo>(GetStdQDInfo(), argc, argv, item);
    if (command == "de" && argc > 2)
        return Items<decltype(GetStdDEInfo()), ZJPUBLIB::StdItemInfo>(GetStdDEInfo(), argc, argv, item);
    if (command == "rcj" && argc > 2)
        return Items<decltype(GetStdRCJInfo()), ZJPUBLIB::StdRcjItemInfo>(
            GetStdRCJInfo(), argc, argv, [](const ZJPUBLIB::StdRcjItemInfo& i) {
                return Join({&i.Code, &i.SecondText, &i.ThirdText, &i.FourthText, &i.FifthText, &i.NinthText,
                             &i.TopChapterName});
            });
    // Exit code 2 marks a wrong command line, while a library that cannot be loaded still ends
    // with 0.
    std::fprintf(stderr, "usage: StandardItemsProbe supp | qd|de|rcj FILE CODE...\n");
    return 2;
}
