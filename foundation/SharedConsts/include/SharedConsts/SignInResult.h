#pragma once
// The results of a sign-in, as the data layer, the client's sign-in and the launcher's hand them on. Both
// sign-in dialogs turn one into their message and their next focus; each code is named here once.

namespace KVX_CONST {

enum SignInResult : int {
    kLoginServiceMissing = 0,  // the service, its input or its output was not found
    kLoginSuccess = 1,
    kLoginCallFailed = 2,         // the call failed or the server gave no usable answer
    kLoginInitialDataFailed = 3,  // signed out again
    kLoginNoConnection = 4,       // the server address could not be reached
    kLoginNoRight = 5,            // the user may not sign in
    kLoginNoSuchUser = 7,
    kLoginWrongPassword = 8,
    kLoginNoEnterprise = 16,
    kLoginWrongNameOrPassword = 17,
    kLoginUpgradeFailed = 18,
    kLoginEnterpriseNotChosen = 19,  // the user cancelled the enterprise choice
    kLoginAlreadySignedIn = 20,
    kLoginTimedOut = 21,
    kLoginNoClientVersion = 24,
    kLoginNoOrganisation = 25,      // signed out again; the launcher reads it as "no project licence"
    kLoginAddressMismatch = 26,     // the message names the address the account belongs to
    kLoginConnectionReset = 10054,  // the socket's own code, passed on as it came
};

}  // namespace KVX_CONST
