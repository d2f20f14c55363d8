#pragma once

#include "TransferRecords/TransferRecords.h"
#include "os/CString.h"

// One project to upload, as the upload front end (or a caller of the local store) fills it in.
struct UploadRequest {
    int DeptID = 0;
    int ProxyID = 0;
    CString DeptName;
    CString MD5;
    CString GUID;
    CString CreateDate;
    CString FilePath;
    CString ProjName;
    CString ProjTitle;
    CString ProjType;
    CString Desc;
    CString ProjVersion;
    CString UUID;
    // The project's attributes; the data layer's hand-off packs them into the task's ProjAttr, the
    // local store's sends none.
    CString ProjAttr;
};

// Who sends an upload, read from the signed-in session when the task is made.
struct UploadSender {
    CString UserName;
    CString EnterpriseId;
    CString Password;
    CString ManagementUrl;    // the server's management address, the task's ServUrl
    CString ServiceEndpoint;  // the task's QXUrl
    // The user's data folder: the record files live there and the transfer manager writes its
    // fallback there (the program folder may not be writable).
    CString DataFolder;
};

// The upload task the transfer manager reads, of one request and its sender (ProjAttr left empty).
inline StULInParam MakeUploadTask(const UploadRequest& request, const UploadSender& sender)
{
    StULInParam task;
    task.DeptID = request.DeptID;
    task.ProxyID = request.ProxyID;
    task.DeptName = request.DeptName;
    task.MD5 = request.MD5;
    task.GUID = request.GUID;
    task.CreateDate = request.CreateDate;
    task.FilePath = request.FilePath;
    task.ProjName = request.ProjName;
    task.ProjTitle = request.ProjTitle;
    task.ProjType = request.ProjType;
    task.Desc = request.Desc;
    task.ProjVersion = request.ProjVersion;
    task.UUID = request.UUID;
    task.UsrName = sender.UserName;
    task.EPID = sender.EnterpriseId;
    task.Password = sender.Password;
    task.ServUrl = sender.ManagementUrl;
    task.QXUrl = sender.ServiceEndpoint;
    task.LocalPath = sender.DataFolder;
    task.ClientType = L"qx";
    return task;
}
