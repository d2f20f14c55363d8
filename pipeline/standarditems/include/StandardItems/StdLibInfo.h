#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

// Standard bill, quota and material items of a library file, read once through ItemVault and looked up
// by code; and the library series the installed layout supports. Slot orders are part of the contract.
namespace ZJPUBLIB {

// Filled by GetItem; a field the look-up does not reach keeps the caller's value.
struct KVX_API StdItemInfo {
    CString Code;
    CString SecondText;
    CString ThirdText;
    CString ChapterCode;
    CString ChapterPath;  // chapter names from the top down, joined by "φ"
};

struct KVX_API StdRcjItemInfo {
    CString Code;
    CString SecondText;
    CString ThirdText;
    CString FourthText;
    CString FifthText;
    CString NinthText;
    CString TopChapterName;
};

class KVX_API IStdQDInfo {
public:
    virtual ~IStdQDInfo() = default;
    virtual bool InitLibrary(const CString& libraryPath) = 0;
    virtual bool GetItem(const CString& code, StdItemInfo& info) = 0;
};

class KVX_API IStdDeInfo {
public:
    virtual ~IStdDeInfo() = default;
    virtual bool InitLibrary(const CString& libraryPath) = 0;
    virtual bool GetItem(const CString& code, StdItemInfo& info) = 0;
};

class KVX_API IStdRCJInfo {
public:
    virtual ~IStdRCJInfo() = default;
    virtual bool InitLibrary(const CString& libraryPath) = 0;
    virtual bool GetItem(const CString& code, StdRcjItemInfo& info) = 0;
};

class KVX_API ISupportInfo {
public:
    virtual ~ISupportInfo() = default;
    // The installed layout's library series (-1 when it names none); false when it cannot be asked.
    virtual bool InitSupportProduct(int32_t& series) = 0;
};

}  // namespace ZJPUBLIB

// Each call makes a new manager.
extern "C" {
KVX_API boost::shared_ptr<ZJPUBLIB::IStdQDInfo> GetStdQDInfo();
KVX_API boost::shared_ptr<ZJPUBLIB::IStdDeInfo> GetStdDEInfo();
KVX_API boost::shared_ptr<ZJPUBLIB::IStdRCJInfo> GetStdRCJInfo();
KVX_API boost::shared_ptr<ZJPUBLIB::ISupportInfo> GetSuppInfo();
}
