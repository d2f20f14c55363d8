#pragma once

// The six records that travel between the client side (client window, data layer, local store) and
// the transfer manager, one record as the payload of one WM_COPYDATA message, and the message codes.
// Each record is a narrow text archive (TextArchive::SaveToText / LoadFromText): the sender passes
// the bytes of SaveToText as the payload, the receiver builds the text from exactly cbData bytes.
// The member order is the byte layout; never reorder, insert or remove a member. The names are
// global, as every process of the system spells them.

#include <string>

#include <boost/serialization/version.hpp>

#include "TextArchive/TextArchive.h"
#include "os/CString.h"
#include "os/MessageBus.h"

// dwData of the messages.
enum FerryMessage : int {
    FERRY_MSG_DOWNLOAD_TASK = 7000,      // StDLInParam, client side -> Ferry
    FERRY_MSG_UPLOAD_TASK = 7001,        // StULInParam, client side -> Ferry
    FERRY_MSG_UPLOAD_DONE = 7002,        // StULOverParam, Ferry -> client windows
    FERRY_MSG_OPEN_READY = 7003,         // StDLOverParam, Ferry -> client windows
    FERRY_MSG_UPLOAD_EXTRACT = 7004,     // StULExtractProj, Ferry -> client windows
    FERRY_MSG_UPLOAD_PAUSED = 7005,      // StULProject, Ferry -> client windows
    FERRY_MSG_UPLOAD_DELETED = 7006,     // StULProject, Ferry -> client windows
    FERRY_MSG_PROCESSING_RESULT = 7007,  // StPollingRes, the client's result poll -> its own window
    FERRY_MSG_PROCESSED_LOCALLY = 7008,  // StPollingParam, processing monitor -> client window
    FERRY_MSG_CLEAR_DOWNLOADS = 7009,    // no payload, client side -> Ferry
    FERRY_MSG_CLEAR_UPLOADS = 7010,      // no payload, client side -> Ferry
};

// A download task.
struct StDLInParam {
    int DeptID = 0;
    CString ProjKey;  // the project's key on the server; decimal for projects
    CString ProjName;
    CString GUID;
    CString MD5;
    CString ProjType;  // "土建预算", "安装预算", "钢筋预算", ...
    CString DLPath;    // folder that receives the download
    CString UsrName;
    CString EPID;
    CString ServUrl;
    CString LocalPath;    // the user's data folder
    CString DLType;       // "打开工程", "查看报表", "造价三维", "算量三维"
    CString HoopsDLPath;  // folder of 3D model files; names are appended directly
    bool Unpack = true;
    CString ClientType = L"qx";
    // The sender's session cookie ("name=value"), which the transfer manager's calls for the download's address
    // carry; a secret, as the passwords of the upload records. Version 1 of the record: a version 0 record (the
    // members above alone) is still read, without it.
    CString SessionCookie;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        ar& DeptID& ProjKey& ProjName& GUID& MD5& ProjType& DLPath& UsrName& EPID& ServUrl& LocalPath& DLType&
            HoopsDLPath& Unpack& ClientType;
        if (version >= kDLInParamWithSession) ar& SessionCookie;
    }
    static constexpr unsigned kDLInParamWithSession = 1;
};
BOOST_CLASS_VERSION(StDLInParam, StDLInParam::kDLInParamWithSession)

// An upload task. The task id is the UUID. Password is a secret: it travels only in the message
// and is never logged.
struct StULInParam {
    int DeptID = 0;
    int ProxyID = 0;
    CString MD5;
    CString GUID;
    CString CreateDate;
    CString FilePath;
    CString ProjTitle;
    CString ProjName;
    CString ProjType;  // "tozj": an upload that is not reported on completion
    CString Desc;
    CString UsrName;
    CString EPID;
    CString ServUrl;
    CString LocalPath;
    CString ProjVersion;
    CString UUID;
    CString Password;
    CString QXUrl;
    CString DeptName;
    CString ClientType;
    CString ProjAttr;  // key and value pieces joined by "$$"; passed on into StULOverParam

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& DeptID& ProxyID& MD5& GUID& CreateDate& FilePath& ProjTitle& ProjName& ProjType& Desc& UsrName& EPID&
            ServUrl& LocalPath& ProjVersion& UUID& Password& QXUrl& DeptName& ClientType& ProjAttr;
    }
};

// An upload the server has accepted.
struct StULOverParam {
    int ProjID = 0;
    int DeptID = 0;
    int ProxyID = 0;
    int Status = 0;
    double ProjSize = 0;
    int ZJCount = 0;
    int Reserved1 = 0;
    CString ProjName;
    CString GUID;
    CString MD5;
    CString ProjType;
    CString UploadDate;
    CString CreateDate;
    CString Reserved2;
    CString UploadUser;
    CString ProjMemo;
    CString Reserved3;
    CString FilePath;  // the uploaded file
    CString ProjAttr;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& ProjID& DeptID& ProxyID& Status& ProjSize& ZJCount& Reserved1& ProjName& GUID& MD5& ProjType& UploadDate&
            CreateDate& Reserved2& UploadUser& ProjMemo& Reserved3& FilePath& ProjAttr;
    }
};

// A downloaded project, report or 3D file is ready.
struct StDLOverParam {
    int DeptID = 0;
    CString ProjKey;
    CString ProjName;
    CString GUID;
    CString MD5;
    CString FilePath;  // the file or folder to open, after unpacking
    CString ProjType;
    CString DLType;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& DeptID& ProjKey& ProjName& GUID& MD5& FilePath& ProjType& DLType;
    }
};

// A project to queue for local processing. Password is a secret, as in StULInParam.
struct StULExtractProj {
    int ProxyID = 0;
    CString MD5;
    CString ProjName;
    CString FilePath;
    CString ProjType;
    CString QXUrl;
    CString UsrName;
    CString Password;
    CString EPID;
    CString DeptName;
    CString Reserved;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& ProxyID& MD5& ProjName& FilePath& ProjType& QXUrl& UsrName& Password& EPID& DeptName& Reserved;
    }
};

// A project to drop from local processing (upload paused or deleted).
struct StULProject {
    int ProxyID = 0;
    CString MD5;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& ProxyID& MD5;
    }
};

// A project processed locally whose result the client asks the server for.
struct StPollingParam {
    int ppid = 0;
    CString MD5;
    CString ProjName;
    CString ProjType;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& ppid& MD5& ProjName& ProjType;
    }
};

// The server's processing result of a polled project ("处理成功" or "处理失败").
struct StPollingRes {
    int ppid = 0;
    CString MD5;
    CString ProjType;
    CString ProjName;
    CString Status;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& ppid& MD5& ProjType& ProjName& Status;
    }
};

// One record of a received message. The payload is copied out first (it is valid only during the
// message); an empty one gives false, an unreadable one false with the archive error's code and text
// each on a line of standard output.
template <class Record>
bool ReadArchiveRecord(const os::COPYDATASTRUCT& data, Record& record)
{
    const std::string text(static_cast<const char*>(data.lpData), data.lpData ? data.cbData : 0);
    return TextArchive::LoadFromText(text, record);
}

// The message carrying one record, as the transfer manager sends it: its archive text goes into
// `text`, which must outlive the message.
template <class Record>
os::COPYDATASTRUCT ArchiveRecordMessage(unsigned long code, const Record& record, std::string& text)
{
    text = TextArchive::SaveToText(record);
    os::COPYDATASTRUCT data;
    data.dwData = code;
    data.cbData = static_cast<unsigned long>(text.size());
    data.lpData = const_cast<char*>(text.data());
    return data;
}
