// sheet-plain-dump FILE: the lean peer of xlsdump in SheetBench, what a user would write to print a
// workbook's cells with libzip and libxml2's stream reader: the shared strings into a vector, then
// the first sheet streamed, each cell printed as its address and its text (the shared string, or
// the value as the file gives it), one cell per line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/xmlreader.h>
#include <zip.h>

namespace {

int ReadZip(void* file, char* buffer, int length)
{
    return static_cast<int>(zip_fread(static_cast<zip_file_t*>(file), buffer, static_cast<zip_uint64_t>(length)));
}

// Runs `take` on every node of one part of the package.
template <typename F>
bool Stream(zip_t* zip, const char* name, F&& take)
{
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (!file) return false;
    xmlTextReaderPtr reader =
        xmlReaderForIO(ReadZip, nullptr, file, name, nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);
    int r = reader ? 1 : -1;
    while (reader && (r = xmlTextReaderRead(reader)) == 1) take(reader);
    if (reader) xmlFreeTextReader(reader);
    zip_fclose(file);
    return r == 0;
}

bool Is(xmlTextReaderPtr reader, int type, const char* name)
{
    return xmlTextReaderNodeType(reader) == type &&
           std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)), name) == 0;
}

const char* Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sheet-plain-dump FILE\n");
        return 2;
    }
    int error = 0;
    zip_t* zip = zip_open(argv[1], ZIP_RDONLY, &error);
    if (!zip) {
        std::fprintf(stderr, "sheet-plain-dump: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> shared;
    std::string item;
    Stream(zip, "xl/sharedStrings.xml", [&](xmlTextReaderPtr reader) {
        if (Is(reader, XML_READER_TYPE_ELEMENT, "si")) item.clear();
        else if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_TEXT) item += Text(xmlTextReaderConstValue(reader));
        else if (Is(reader, XML_READER_TYPE_END_ELEMENT, "si")) shared.push_back(item);
    });
    std::string address;
    bool isShared = false, inValue = false;
    const bool ok = Stream(zip, "xl/worksheets/sheet1.xml", [&](xmlTextReaderPtr reader) {
        if (Is(reader, XML_READER_TYPE_ELEMENT, "c")) {
            xmlChar* name = xmlTextReaderGetAttribute(reader, BAD_CAST "r");
            address = Text(name);
            xmlFree(name);
            xmlChar* type = xmlTextReaderGetAttribute(reader, BAD_CAST "t");
            isShared = type && std::strcmp(reinterpret_cast<const char*>(type), "s") == 0;
            xmlFree(type);
        } else if (Is(reader, XML_READER_TYPE_ELEMENT, "v")) {
            inValue = true;
        } else if (Is(reader, XML_READER_TYPE_END_ELEMENT, "v")) {
            inValue = false;
        } else if (inValue && xmlTextReaderNodeType(reader) == XML_READER_TYPE_TEXT) {
            const char* value = Text(xmlTextReaderConstValue(reader));
            const size_t index = isShared ? std::strtoul(value, nullptr, 10) : 0;
            std::printf("  %s\t%s\n", address.c_str(),
                        isShared && index < shared.size() ? shared[index].c_str() : value);
        }
    });
    zip_discard(zip);
    return ok ? 0 : 1;
}
