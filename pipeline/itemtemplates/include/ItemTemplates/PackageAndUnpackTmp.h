#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace itemtemplates {
class BinaryFile;
}

// A template package: records of (tag, length, data), the template file last, so other programs can
// read what a template is without unpacking it.
class KVX_API CPackageAndUnpackTmp {
public:
    enum INFO_CODE {
        INFO_FILE = 1000,
        INFO_PRODUCT_ID = 1001,
        INFO_MODE = 1002,
        INFO_QD_LIB = 1003,
        INFO_DE_LIB = 1004,
        INFO_VERSION = 1011,
    };
    struct tagFileInfo {
        CString strModeName;
        CString strQDLibName;
        CString strDELibName;
        CString strFilePath;
        CString strVersion;
    };

    CPackageAndUnpackTmp() = default;
    ~CPackageAndUnpackTmp() = default;

    static bool CreatePackage(const CString& packagePath, tagFileInfo& info);
    // Writes the embedded template to TransToTmpName(packagePath).
    static bool DisPackage(const CString& packagePath, CString& error);
    static CString TransToTmpName(const CString& path);

private:
    // Appends one text record (UTF-8, no terminator).
    static void CreateInfoStr(INFO_CODE tag, const CString& text, itemtemplates::BinaryFile& package);
    // Appends the file record; false when the template file cannot be read.
    static bool CreateInfoFile(const CString& filePath, itemtemplates::BinaryFile& package);
    static void GetProductID(CString& productId);
};
