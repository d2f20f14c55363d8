#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/SignInThrottle.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The server half of the user web service: sign-in, sessions and user administration, on the
// store and the session table. Texts are UTF-8 (names, remarks) or ASCII (digests, ids).
class UserService : public ServiceHalf {
public:
    // Result codes of ValidInfo and login ("status").
    static constexpr int kStatusOk = 0;
    static constexpr int kStatusNoSuchUser = 1;
    static constexpr int kStatusWrongPassword = 2;
    static constexpr int kStatusMayNotSignIn = 3;
    // The store did not answer the sign-in's reads: the endpoint answers a fault, never a status (a store that is
    // down is not a wrong name or password).
    static constexpr int kStatusStoreFailed = -1;

    // Result texts of the administration calls.
    static constexpr const char* kResultTrue = "TRUE";
    static constexpr const char* kResultSameName = "SAMENAME";
    static constexpr const char* kResultNotDefined = "NOTDEF";
    static constexpr const char* kResultInvalidPassword = "INVALPWD";

    static constexpr int kDefaultPageSize = 20;
    static constexpr int kMaxPageSize = 500;

    using ServiceHalf::ServiceHalf;

    struct Company {
        std::string id;
        std::string name;
    };
    struct ValidInfoResult {
        int status = kStatusOk;
        std::vector<Company> companies;
    };
    // The sign-in's statements go with those of `attempt` (SignInAttempt): a name it finds locked out is answered as
    // a wrong password, unchecked.
    ValidInfoResult ValidInfo(const std::string& userName, const std::string& password, SignInAttempt& attempt);

    struct LoginRequest {
        std::string userName;
        std::string password;
        std::string enterpriseId;
        std::string peer;
    };
    struct LoginResult {
        int status = kStatusOk;
        std::int64_t userId = 0;
        int sessionTimeoutMinutes = 0;
        std::string roleName;
        std::string rights;
        int userProperty = 0;
        std::string sessionId;  // the new session (cookie value) when status is kStatusOk
    };
    LoginResult Login(const LoginRequest& request, SignInAttempt& attempt);
    // Without a throttle (the half's own tests).
    LoginResult Login(const LoginRequest& request)
    {
        SignInAttempt unthrottled(nullptr, request.userName, request.peer);
        return Login(request, unthrottled);
    }

    // "1" signs the session out, "2" keeps it alive.
    OrFault<void> ExitOrOnline(const std::string& sessionId, const std::string& status);

    // Ends the named user's session when the call comes from the session itself or from the
    // address that signed it in; false otherwise.
    bool ExitByUserName(const std::string& userName, const std::string& sessionId, const std::string& peer);

    struct UserFields {
        std::optional<std::string> name;
        int roleId = 0;
        std::optional<std::string> password;
        int userProperty = 0;
        std::optional<std::string> deptIds;  // ids separated by ',', ';' or blanks
        std::optional<std::string> remarks;
    };
    // The new user's id as text, or SAMENAME / NOTDEF.
    OrFault<std::string> AddUser(const std::string& sessionId, const UserFields& fields);
    // TRUE, SAMENAME or NOTDEF.
    OrFault<std::string> EditUser(const std::string& sessionId, std::int64_t userId, const UserFields& fields);
    // TRUE, INVALPWD or NOTDEF.
    OrFault<std::string> EditPassword(const std::string& sessionId, std::int64_t userId,
                                      const std::optional<std::string>& oldPassword,
                                      const std::optional<std::string>& newPassword);

    struct UserRow {
        std::int64_t id = 0;
        std::string name;
        std::string remarks;
        int roleId = 0;
        int userProperty = 0;
        std::vector<std::int64_t> departments;
    };
    struct UserPage {
        int pageCount = 0;
        std::vector<UserRow> users;
    };
    OrFault<UserPage> GetUserInfo(const std::string& sessionId, int page, int pageSize);

    struct DeleteResult {
        std::string ids;  // the ids deleted, joined by ','
        bool operateStatus = false;
    };
    OrFault<DeleteResult> BatDelUser(const std::string& sessionId, const std::string& ids);

private:
    bool ParseDepartments(const std::string& text, std::int64_t enterpriseId, std::vector<std::int64_t>& out);
    bool IsMember(std::int64_t userId, std::int64_t enterpriseId);
};

}  // namespace platform_server
