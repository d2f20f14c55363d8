#pragma once

#include "os/CString.h"

// The chosen file and what its readers learnt of the project in it.
struct StULFileInfo {
    CString FilePath;
    CString Title;      // between the last separator and the last '.', blanks trimmed
    CString FileName;   // Title + "." + Extension
    CString Extension;  // after the last '.', as it stands
    CString Kind;       // "土建预算", ..., "造价工程", "tozj"
    CString GUID;
    CString MD5;
    CString CreateTime;
    CString Version;
    CString Description;  // output cost files only
};

// What an upload dialog chose.
struct StULDlgResult {
    int DeptID = -1;
    int ProxyID = -1;
    CString Note;
    CString TypeText;   // quantity: the type's text; cost: "ZJMX"
    CString NatureKey;  // cost: the nature's key
};

// How the road drives either upload dialog.
class IUploadDlg {
public:
    virtual ~IUploadDlg() = default;
    // Copies the file's information and loads what the dialog needs; false when a service failed.
    virtual bool LoadUploadInfo(const StULFileInfo& info) = 0;
    // Runs the dialog; after OK makes sure the unit and proxy projects exist and sets the authorised
    // users. False on Cancel or a failure (already reported).
    virtual bool RunDialog(StULDlgResult& result) = 0;
};
