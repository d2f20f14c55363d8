#pragma once

#include <cstdlib>
#include <string>

#include "os/CString.h"
#include "os/Files.h"

// A fresh folder under /tmp for one test, removed with everything in it afterwards.
class TestFolder {
public:
    TestFolder()
    {
        std::string tmpl = "/tmp/kvx-os-XXXXXX";
        if (::mkdtemp(tmpl.data())) path_ = os::FromNativePath(tmpl) + L"/";
    }
    ~TestFolder()
    {
        if (!path_.IsEmpty()) os::DeleteTree(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder with a trailing '/'.
    const CString& Path() const { return path_; }
    CString operator/(const wchar_t* name) const { return path_ + name; }

private:
    CString path_;
};
