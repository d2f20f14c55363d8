#include "PlatformServer/UploadModule.h"

#include <type_traits>

#include "BlockStore.h"
#include "BlockWire.h"
#include "DocSoapKVXDocWebServiceImplServiceSoapBindingService.h"
#include "FileSoapFileWebServiceImplServiceSoapBindingService.h"
#include "MdbSoapKVXProjWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/PublishedPaths.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SoapEnv/AccountHeader.h"

namespace platform_server {

// The stored files of the file services (path under the store, block table cached once made) and
// the partial uploads of the block store.
const char* const kStoredFileSchemaStep = R"sql(
    CREATE TABLE stored_file (
        uuid          TEXT PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        size          INTEGER NOT NULL,
        md5           TEXT NOT NULL,
        path          TEXT NOT NULL,
        block_table   TEXT,
        stored_at     INTEGER NOT NULL
    );
    CREATE TABLE upload_part (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        client_uuid   TEXT NOT NULL,
        md5           TEXT NOT NULL,
        extension     TEXT NOT NULL,
        touched_at    INTEGER NOT NULL,
        UNIQUE (enterprise_id, client_uuid, md5)
    );
)sql";

// The client's name of a stored file, by which the data file service removes it.
const char* const kStoredFileClientUuidStep = R"sql(
    ALTER TABLE stored_file ADD COLUMN client_uuid TEXT NOT NULL DEFAULT '';
    CREATE INDEX stored_file_by_client_uuid ON stored_file(enterprise_id, client_uuid);
)sql";

// The account that booked a partial upload (the user's id; 0: none yet), the only one it takes blocks from.
const char* const kUploadBookedByStep = R"sql(
    ALTER TABLE upload_part ADD COLUMN booked_by INTEGER NOT NULL DEFAULT 0;
)sql";

// The blocks of the document and of the model-database service (ServeBlockRead, below).
HttpReply ServeDocBlock(const HttpRequest& request, BlockStore* store);
HttpReply ServeMdbBlock(const HttpRequest& request, BlockStore* store);

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto store = std::make_shared<BlockStore>(context.store, context.files);
    RouteSoap<FileSoap::FileWebServiceImplServiceSoapBindingService>(context.http, store.get(), {kDataUploadPath});
    // The two block-upload services are published ("WSPubAddin.ini"): the scheduler and the model file
    // transfer join them to the announced "mongodb" address, the block sender to "management". A block in the
    // clients' layout is read without the engine (ServeDocBlock, ServeMdbBlock).
    BlockStore* blocks = store.get();
    RoutePublished(context.http, kDocUploadPath,
                   [blocks](const HttpRequest& request) { return ServeDocBlock(request, blocks); });
    RoutePublished(context.http, kMdbUploadPath,
                   [blocks](const HttpRequest& request) { return ServeMdbBlock(request, blocks); });
    return store;
}

template <class T, class = void>
struct HasExtension : std::false_type {};
template <class T>
struct HasExtension<T, std::void_t<decltype(std::declval<T&>().extension)>> : std::true_type {};

// A block's store call: the work the store leaves until the answer is sent (the digest of the bytes
// written) goes with the call's answer, also when the answer is a fault.
BlockStore::Fault TakeAndHashAfter(struct soap* soap, BlockStore& store, const BlockStore::Block& block,
                                   BlockStore::Answer& answer)
{
    auto fault = store.Take(block, answer);
    if (answer.afterAnswer) {
        std::function<void()>& after = CallOf(soap).afterReply;
        if (!after) after = std::move(answer.afterAnswer);
        else
            after = [first = std::move(after), then = std::move(answer.afterAnswer)] {
                first();
                then();
            };
    }
    return fault;
}

// The bytes of a block's request (its generated xsd__base64Binary), none when it carries none.
template <class Data>
std::string_view BytesOf(const Data* data)
{
    if (!data || !data->__ptr || data->__size <= 0) return {};
    return std::string_view(reinterpret_cast<const char*>(data->__ptr), static_cast<std::size_t>(data->__size));
}

}  // namespace

// One uploadFile of either service: blocks are taken only for an enterprise that exists, and booked
// against that enterprise and the client's address. A block without an account is anonymous; the
// transfer manager's blocks carry the signed-in user's (the account header, as the extraction
// services'), which books their upload for that account: it then takes blocks from no other. The
// answer is what the store holds, and with the completing block the stored file's uuid.
template <class Request, class Response, class Rtn>
int AnswerBlock(struct soap* soap, Request* rq, Response& rs, Rtn* (*newRtn)(struct soap*, int),
                std::string* (*newString)(struct soap*, int))
{
    std::string user, password, headerEnterprise;
    soap_env::TakeAccountHeader(soap, user, password, headerEnterprise);
    BlockStore::Answer answer;
    return Answer<BlockStore>(
        soap, rq ? rq->fileInfo : nullptr,
        [&](BlockStore& store, const std::string&) {
            BlockStore::Block block;
            block.enterpriseCode = FromClientUtf8(rq->fileInfo->epid);
            block.clientUuid = FromClientUtf8(rq->fileInfo->uuid);
            block.md5 = FromClientUtf8(rq->fileInfo->md5);
            if constexpr (HasExtension<std::remove_pointer_t<decltype(rq->fileInfo)>>::value)
                block.extension = FromClientUtf8(rq->fileInfo->extension);
            block.offset = FromClientUtf8(rq->offset);
            block.bytes = BytesOf(rq->dataHandler);
            block.last = rq->bIsOver && *rq->bIsOver;
            block.address = CallOf(soap).request->peer;
            block.anonymous = true;
            block.user = FromClientUtf8(&user);
            block.passwordDigest = FromClientUtf8(&password);
            return TakeAndHashAfter(soap, store, block, answer);
        },
        [&] {
            rs.return_ = newRtn(soap, -1);
            rs.return_->offset = answer.held;
            if (!answer.uuid.empty()) {
                rs.return_->uuid = newString(soap, -1);
                *rs.return_->uuid = answer.uuid;
            }
        });
}

// A block of the document or model-database service. In the clients' layout (BlockWire) its request is read here,
// where it lies, and the operation runs on it and answers through the engine as when the engine read it; any other
// request (another layout, a header, a compressed body, a malformed one) is served by the skeleton as before.
template <class Service, class Request, class Response>
HttpReply ServeBlockRead(const HttpRequest& request, BlockStore* store, int (Service::*operation)(Request*, Response&))
{
    using Info = std::remove_pointer_t<decltype(Request::fileInfo)>;
    BlockWire wire;
    if (!request.Header("Content-Encoding").empty() ||
        !ReadBlockWire(request.Header("Content-Type"), request.body, HasExtension<Info>::value, wire))
        return ServeSoap<Service>(request, store);
    std::string epid(wire.epid.text), extension(wire.extension.text), md5(wire.md5.text), uuid(wire.uuid.text),
        offset(wire.offset.text);
    const auto given = [](const BlockWire::Text& field, std::string& text) { return field.given ? &text : nullptr; };
    Info info;
    info.epid = given(wire.epid, epid);
    info.md5 = given(wire.md5, md5);
    info.uuid = given(wire.uuid, uuid);
    if constexpr (HasExtension<Info>::value) info.extension = given(wire.extension, extension);
    std::remove_pointer_t<decltype(Request::dataHandler)> data;
    data.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(wire.bytes.data()));
    data.__size = static_cast<int>(wire.bytes.size());
    bool last = wire.last;
    Request rq;
    rq.dataHandler = &data;
    rq.fileInfo = &info;
    rq.offset = given(wire.offset, offset);
    rq.bIsOver = wire.lastGiven ? &last : nullptr;

    SoapCall call;
    call.request = &request;
    call.sessionId = CookieValue(request.Header("Cookie"), kSessionCookie);
    call.service = store;
    auto context = ServingContexts<Service>::Take();
    struct soap* soap = context->service.soap;
    {
        ServingCall serving(soap, call);
        BeginServingReadRequest(soap);
        Response rs;
        rs.soap_default(soap);
        soap->error = (context->service.*operation)(&rq, rs);
        if (soap->error == SOAP_OK) SendResponse(soap, rs, "ns1:uploadFileResponse");
        else if (soap->error < SOAP_STOP) soap_send_fault(soap);
    }
    HttpReply reply = SoapReply(soap->error, std::move(call.answer), call);
    ServingContexts<Service>::Give(std::move(context));
    return reply;
}

const ServiceModule& UploadModule()
{
    static const ServiceModule module{"upload",
                                      {{kStoredFileSchemaVersion, kStoredFileSchemaStep},
                                       {kStoredFileClientUuidVersion, kStoredFileClientUuidStep},
                                       {kUploadBookedByVersion, kUploadBookedByStep}},
                                      nullptr,
                                      Start};
    return module;
}

}  // namespace platform_server

namespace DocSoap {

int KVXDocWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    return platform_server::AnswerBlock(soap, rq, rs, soap_new_ns1__fileULRtn, soap_new_std__string);
}

}  // namespace DocSoap

namespace MdbSoap {

int KVXProjWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    return platform_server::AnswerBlock(soap, rq, rs, soap_new_ns1__fileULRtn, soap_new_std__string);
}

}  // namespace MdbSoap

namespace FileSoap {

using platform_server::BlockStore;
using platform_server::HeaderAccount;

// The data file service's callers name themselves in the header (its account must be a member of the enterprise
// the blocks are stored for).
int FileWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    BlockStore::Answer answer;
    return platform_server::AnswerAccount<BlockStore>(
        soap, rq,
        [&](BlockStore& store, const HeaderAccount& account) {
            BlockStore::Block block;
            block.enterpriseCode = account.enterpriseCode;
            block.clientUuid = platform_server::FromClientUtf8(rq->uuid);
            block.offset = platform_server::FromClientUtf8(rq->offset);
            block.bytes = platform_server::BytesOf(rq->dataHandler);
            block.last = rq->isOver && *rq->isOver;
            block.address = platform_server::CallOf(soap).request->peer;
            return platform_server::TakeAndHashAfter(soap, store, block, answer);
        },
        [&] { rs.return_ = answer.held; });
}

int FileWebServiceImplServiceSoapBindingService::deleteFile(ns1__deleteFile* rq, ns1__deleteFileResponse& rs)
{
    return platform_server::AnswerAccountAnyRequest<BlockStore>(
        soap,
        [&](BlockStore& store, const HeaderAccount& account) {
            std::vector<std::string> uuids;
            if (rq)
                for (const std::string& u : rq->uuids) uuids.push_back(platform_server::FromClientUtf8(&u));
            return store.Remove(account.enterpriseId, uuids);
        },
        rs.return_);
}

}  // namespace FileSoap

namespace platform_server {

HttpReply ServeDocBlock(const HttpRequest& request, BlockStore* store)
{
    return ServeBlockRead(request, store, &DocSoap::KVXDocWebServiceImplServiceSoapBindingService::uploadFile);
}

HttpReply ServeMdbBlock(const HttpRequest& request, BlockStore* store)
{
    return ServeBlockRead(request, store, &MdbSoap::KVXProjWebServiceImplServiceSoapBindingService::uploadFile);
}

}  // namespace platform_server
