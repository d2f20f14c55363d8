#pragma once

#include <fstream>
#include <string>

#include "FormBuilder/Model.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

// Layout files written into a folder of the test's own, registered as templates while it lives.
class LayoutFolder {
public:
    LayoutFolder() : m_folder("formbuilder") {}
    ~LayoutFolder()
    {
        for (unsigned id : m_ids) AutoUI::UnregisterTemplate(id);
    }

    CString Write(const std::string& name, const std::string& utf8)
    {
        std::ofstream(m_folder.Path() + name, std::ios::binary) << utf8;
        return Path(name);
    }
    CString Path(const std::string& name) const { return os::text::FromUtf8(m_folder.Path() + name); }
    std::string Folder() const { return m_folder.Path(); }

    // Writes the file and registers it; the template goes with the folder.
    unsigned Load(const std::string& name, const std::string& utf8)
    {
        m_ids.push_back(AutoUI::RegisterTemplate(Write(name, utf8)));
        return m_ids.back();
    }
    // A document of the given Page elements under one Pages.
    static std::string Dialog(const std::string& pagesAttributes, const std::string& pages)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><DialogRes ver=\"1\"><Pages " + pagesAttributes + ">" +
               pages + "</Pages></DialogRes>";
    }

private:
    TestKit::TempFolder m_folder;
    std::vector<unsigned> m_ids;
};
