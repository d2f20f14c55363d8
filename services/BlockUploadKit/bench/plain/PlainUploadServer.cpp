// The per-call peer of the upload benchmark: the generated uploadFile service of the model-database
// upload served by gSOAP alone on 127.0.0.1, one thread a kept connection, as a plain gSOAP server is
// written. A block is appended to its upload's file in `folder` when it starts where the file ends;
// the answer is the file's length, and with the last block (fsynced first) the upload's uuid. No
// store, no look-ups, no digest: what one SOAP call a block costs on its own. Prints "port=N" once it
// listens.
//
//   PlainUploadServer <folder>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "MdbSoapKVXProjWebServiceImplServiceSoapBindingService.h"

namespace {

using Service = MdbSoap::KVXProjWebServiceImplServiceSoapBindingService;

// The uploads' files by client uuid: descriptor and length.
struct Upload {
    int fd = -1;
    long long held = 0;
};
std::string folder;
std::mutex mutex;
std::map<std::string, Upload> uploads;

void Serve(Service* service)
{
    service->serve();
    service->destroy();
    delete service;
}

}  // namespace

namespace MdbSoap {

int KVXProjWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    if (!rq || !rq->fileInfo || !rq->fileInfo->uuid || !rq->offset)
        return soap_sender_fault(soap, "Missing request", nullptr);
    const std::string& uuid = *rq->fileInfo->uuid;
    const long long offset = std::atoll(rq->offset->c_str());
    bool last = rq->bIsOver && *rq->bIsOver;
    long long held = 0;
    {
        std::lock_guard<std::mutex> guard(mutex);
        Upload& upload = uploads[uuid];
        if (upload.fd < 0) upload.fd = ::open((folder + uuid).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (upload.fd < 0) return soap_receiver_fault(soap, "cannot open", nullptr);
        if (offset == upload.held && rq->dataHandler && rq->dataHandler->__size > 0) {
            const auto size = static_cast<std::size_t>(rq->dataHandler->__size);
            if (::pwrite(upload.fd, rq->dataHandler->__ptr, size, offset) != static_cast<ssize_t>(size))
                return soap_receiver_fault(soap, "cannot write", nullptr);
            upload.held += static_cast<long long>(size);
        }
        held = upload.held;
        if (last && offset + (rq->dataHandler ? rq->dataHandler->__size : 0) == held) {
            ::fsync(upload.fd);
            ::close(upload.fd);
            ::unlink((folder + uuid).c_str());
            uploads.erase(uuid);
        } else {
            last = false;
        }
    }
    rs.return_ = soap_new_ns1__fileULRtn(soap);
    rs.return_->offset = held;
    if (last) {
        rs.return_->uuid = soap_new_std__string(soap);
        *rs.return_->uuid = uuid;
    }
    return SOAP_OK;
}

}  // namespace MdbSoap

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: PlainUploadServer <folder>\n");
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    folder = std::string(argv[1]) + "/";
    const soap_mode mode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;
    Service service(mode, mode);
    service.soap->bind_flags = SO_REUSEADDR;
    if (!soap_valid_socket(service.bind("127.0.0.1", 0, 64))) return 1;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(service.soap->master, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("port=%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        if (!soap_valid_socket(service.accept())) continue;
        if (Service* copy = service.copy()) std::thread(Serve, copy).detach();
    }
}
