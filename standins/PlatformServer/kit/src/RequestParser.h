#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "PlatformServer/HttpServer.h"

namespace platform_server::transport {

// A head (request line and fields) longer than this is refused.
constexpr std::uint32_t kHeadLimit = 8 * 1024;

// Beast's request parser writing the request line, the fields and the body straight into the
// connection's HttpRequest, whose strings keep their room from one request to the next, instead of
// into a field list of its own that is then copied (Beast's own parser adds an allocation and a tree
// insert a field). Everything else, the syntax, the limits, chunked bodies and the errors, is
// Beast's parser's; the body is appended as Beast's string body appends it. Made for each request, with the head
// limit and no body limit (the route's is set once the head is read). Its handlers stay in this header: Beast's
// parser calls them for every field, and defined apart they are no longer inlined into its loop.
class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
    explicit RequestParser(HttpRequest& request) : request_(request)
    {
        request_.method.clear();
        request_.target.clear();
        request_.body.clear();
        body_limit(std::numeric_limits<std::uint64_t>::max());
        header_limit(kHeadLimit);
    }

    boost::beast::http::verb Method() const { return method_; }
    bool LineRead() const { return lineRead_; }
    unsigned Version() const { return version_; }
    // The values of the Transfer-Encoding fields, joined by commas.
    const std::string& Codings() const { return codings_; }

private:
    using string_view = boost::beast::string_view;
    using error_code = boost::beast::error_code;

    void on_request_impl(boost::beast::http::verb method, string_view methodString, string_view target, int version,
                         error_code&) override
    {
        method_ = method;
        version_ = static_cast<unsigned>(version);
        lineRead_ = true;
        request_.method.assign(methodString.data(), methodString.size());
        request_.target.assign(target.data(), target.size());
    }
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field name, string_view nameString, string_view value, error_code&) override
    {
        if (name == boost::beast::http::field::transfer_encoding) {
            if (!codings_.empty()) codings_ += ',';
            codings_.append(value.data(), value.size());
        }
        auto& fields = request_.headers;
        if (fields_ == fields.size()) fields.emplace_back();
        fields[fields_].first.assign(nameString.data(), nameString.size());
        fields[fields_].second.assign(value.data(), value.size());
        ++fields_;
    }
    void on_header_impl(error_code&) override { request_.headers.resize(fields_); }
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override
    {
        if (!length) return;
        if (*length > request_.body.max_size()) {
            ec = boost::beast::http::error::buffer_overflow;
            return;
        }
        request_.body.reserve(static_cast<std::size_t>(*length));
    }
    std::size_t on_body_impl(string_view body, error_code& ec) override { return Append(body, ec); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override
    {
        return Append(body, ec);
    }
    void on_finish_impl(error_code&) override {}

    std::size_t Append(string_view piece, error_code& ec)
    {
        if (piece.size() > request_.body.max_size() - request_.body.size()) {
            ec = boost::beast::http::error::buffer_overflow;
            return 0;
        }
        request_.body.append(piece.data(), piece.size());
        return piece.size();
    }

    HttpRequest& request_;
    std::size_t fields_ = 0;
    std::string codings_;
    boost::beast::http::verb method_ = boost::beast::http::verb::unknown;
    unsigned version_ = 11;
    bool lineRead_ = false;
};

}  // namespace platform_server::transport
