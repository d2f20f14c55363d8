#include "RequestParser.h"

#include <limits>

namespace platform_server::transport {

namespace http = boost::beast::http;

RequestParser::RequestParser(HttpRequest& request) : request_(request)
{
    request_.method.clear();
    request_.target.clear();
    request_.body.clear();
    body_limit(std::numeric_limits<std::uint64_t>::max());
    header_limit(kHeadLimit);
}

void RequestParser::on_request_impl(http::verb method, string_view methodString, string_view target, int version,
                                    error_code&)
{
    method_ = method;
    version_ = static_cast<unsigned>(version);
    lineRead_ = true;
    request_.method.assign(methodString.data(), methodString.size());
    request_.target.assign(target.data(), target.size());
}

void RequestParser::on_field_impl(http::field name, string_view nameString, string_view value, error_code&)
{
    if (name == http::field::transfer_encoding) {
        if (!codings_.empty()) codings_ += ',';
        codings_.append(value.data(), value.size());
    }
    auto& fields = request_.headers;
    if (fields_ == fields.size()) fields.emplace_back();
    fields[fields_].first.assign(nameString.data(), nameString.size());
    fields[fields_].second.assign(value.data(), value.size());
    ++fields_;
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec)
{
    if (!length) return;
    if (*length > request_.body.max_size()) {
        ec = http::error::buffer_overflow;
        return;
    }
    request_.body.reserve(static_cast<std::size_t>(*length));
}

std::size_t RequestParser::Append(string_view piece, error_code& ec)
{
    if (piece.size() > request_.body.max_size() - request_.body.size()) {
        ec = http::error::buffer_overflow;
        return 0;
    }
    request_.body.append(piece.data(), piece.size());
    return piece.size();
}

}  // namespace platform_server::transport
