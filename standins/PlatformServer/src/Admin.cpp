#include "PlatformServer/Admin.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <optional>

#include "Modules.h"
#include "PlatformServer/DemoSeed.h"
#include "PlatformServer/EnterpriseRows.h"
#include "PlatformServer/ProjectSeed.h"
#include "PlatformServer/ServerOptions.h"
#include "PlatformServer/Store.h"
#include "os/ToolOptions.h"

namespace platform_server {

namespace {

constexpr const char* kProgram = "PlatformServer admin";
constexpr const char* kDefaultRole = "预算员";
constexpr std::int64_t kDefaultQuotaGb = 20;  // the demo enterprise's
constexpr std::size_t kLongestPassword = 1024;

// The command line: the words in order, and the options wherever they stand (--enterprise repeatable).
struct AdminLine {
    std::vector<std::string> words;
    std::string db = ServerOptions().db;
    std::map<std::string, std::vector<std::string>> options;
    bool help = false;

    const std::string* One(const std::string& name) const
    {
        auto it = options.find(name);
        return it == options.end() ? nullptr : &it->second.back();
    }
};

const char* const kValued[] = {"--db", "--name", "--enterprise", "--role", "--department", "--quota-gb"};

bool ParseLine(const std::vector<std::string>& args, AdminLine& line, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (os::IsHelpRequest(a)) {
            line.help = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            line.words.push_back(a);
            continue;
        }
        bool valued = false;
        for (const char* v : kValued) valued = valued || a == v;
        if (!valued || i + 1 >= args.size()) {
            error = valued ? "missing value after " + a : os::WrongArgument(a);
            return false;
        }
        if (a == "--db") line.db = args[++i];
        else line.options[a.substr(2)].push_back(args[++i]);
    }
    return true;
}

// An enterprise's code is the wire's enterpriseId and names folders of the store: letters and digits.
bool GoodCode(const std::string& code)
{
    if (code.empty() || code.size() > 32) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// A name a person types (a login, a display name, a department): not empty, no control characters, no blanks at
// its ends, at most 200 bytes.
bool GoodName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The terminal's settings while a password is typed without echo, put back when the typing is broken off.
termios g_terminalBefore{};

void PutTerminalBack(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_terminalBefore);
    _exit(128 + signal);
}

// One line of standard input without echo when it is a terminal; nullopt at its end.
std::optional<std::string> ReadSecretLine(const char* prompt, bool terminal)
{
    if (terminal) {
        std::cerr << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &g_terminalBefore);
        termios quiet = g_terminalBefore;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        signal(SIGINT, PutTerminalBack);
        signal(SIGTERM, PutTerminalBack);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_terminalBefore);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        std::cerr << "\n";
    }
    if (!got && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The new password from standard input: typed twice at a terminal, else the first line. Empty with the reason.
bool ReadPassword(const std::string& login, std::string& password, std::string& error)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    const std::string prompt = "New password for " + login + ": ";
    auto first = ReadSecretLine(prompt.c_str(), terminal);
    if (!first || first->empty()) {
        error = "the password is empty (it is read from standard input, one line)";
        return false;
    }
    if (first->size() > kLongestPassword) {
        error = "the password is longer than " + std::to_string(kLongestPassword) + " bytes";
        return false;
    }
    if (terminal) {
        auto again = ReadSecretLine("The same again: ", true);
        if (!again || *again != *first) {
            error = "the two passwords typed differ; nothing was changed";
            return false;
        }
    }
    password = std::move(*first);
    return true;
}

std::int64_t EnterpriseId(Store& store, const std::string& code)
{
    Statement s(store, "SELECT id FROM enterprise WHERE code = ?");
    return s.BindAll(code).Step() ? s.Int(0) : 0;
}

std::int64_t UserId(Store& store, const std::string& login)
{
    Statement s(store, "SELECT id FROM users WHERE name = ?");
    return s.BindAll(login).Step() ? s.Int(0) : 0;
}

std::string RolesOf(Store& store, std::int64_t enterpriseId)
{
    Statement s(store, "SELECT name FROM role WHERE enterprise_id = ? ORDER BY id");
    s.BindAll(enterpriseId);
    std::string names;
    while (s.Step()) names += (names.empty() ? "" : ", ") + s.Text(0);
    return names;
}

// What one command does, in one transaction: its line on standard output, or the refusal.
struct Outcome {
    std::string done;
    std::string refused;
};

class Admin {
public:
    Admin(Store& store, const AdminLine& line) : store_(store), line_(line) {}

    // Runs `change` in one transaction (again where the store may, PostgreSQL's lost races); 0, or 1 with its line.
    template <class Change>
    int Write(Change&& change)
    {
        Outcome outcome;
        std::string error;
        const bool ok = store_.InTransaction(
            [&] {
                outcome = Outcome{};
                return change(outcome) && outcome.refused.empty();
            },
            &error);
        if (!outcome.refused.empty()) return Refuse(outcome.refused);
        if (!ok) return Refuse("the store refused the change, nothing was changed: " + error);
        std::cout << outcome.done << "\n";
        return 0;
    }

    int AddEnterprise(const std::string& code, const std::string& name)
    {
        if (!GoodCode(code)) return Refuse("an enterprise code is 1 to 32 letters or digits: " + code);
        if (!GoodName(name)) return Refuse("bad enterprise name: " + name);
        std::int64_t quota = kDefaultQuotaGb;
        if (const std::string* text = line_.One("quota-gb")) {
            char* end = nullptr;
            quota = std::strtoll(text->c_str(), &end, 10);
            if (text->empty() || *end || quota < 0 || quota > (1LL << 20))
                return Refuse("bad value for --quota-gb: " + *text);
        }
        return Write([&](Outcome& o) {
            if (EnterpriseId(store_, code)) {
                o.refused = "the enterprise " + code + " exists";
                return false;
            }
            Statement space(store_,
                            "INSERT INTO enterprise_quota (enterprise_id, bytes) SELECT id, ? FROM enterprise "
                            "WHERE code = ?");
            if (!AddEnterpriseRows(store_, code, name) || !AddProjectAttributes(store_, EnterpriseId(store_, code)) ||
                !space.BindAll(quota << 30, code).Run())
                return false;
            o.done = "enterprise " + code + " added: " + name + ", its organisation and roles " +
                     RolesOf(store_, EnterpriseId(store_, code)) + ", room for uploads " + std::to_string(quota) +
                     " GiB";
            return true;
        });
    }

    int ListEnterprises()
    {
        auto use = store_.Read();
        Statement s(store_,
                    "SELECT e.code, e.name, (SELECT COUNT(*) FROM membership m WHERE m.enterprise_id = e.id), "
                    "COALESCE((SELECT q.bytes FROM enterprise_quota q WHERE q.enterprise_id = e.id), 0) "
                    "FROM enterprise e ORDER BY e.code");
        while (s.Step())
            std::cout << s.Text(0) << "\t" << s.Text(1) << "\t" << s.Int(2) << " users\t" << (s.Int(3) >> 30)
                      << " GiB\n";
        return s.Ok() ? 0 : Refuse("the store could not be read");
    }

    int AddUser(const std::string& login)
    {
        const std::string* name = line_.One("name");
        const std::string* department = line_.One("department");
        const std::string role = line_.One("role") ? *line_.One("role") : kDefaultRole;
        auto it = line_.options.find("enterprise");
        if (!GoodName(login)) return Refuse("bad login: " + login);
        if (!name || !GoodName(*name)) return Refuse("a user needs --name TEXT, the name shown beside the login");
        if (it == line_.options.end()) return Refuse("a user needs --enterprise CODE (repeatable)");
        if (!department || !GoodName(*department))
            return Refuse("a user needs --department NAME: the client signs in only a user of a department");
        for (const std::string& code : it->second)
            if (!GoodCode(code)) return Refuse("an enterprise code is 1 to 32 letters or digits: " + code);
        std::string password, error;
        if (!ReadPassword(login, password, error)) return Refuse(error);
        const std::string stored = StoredPassword(password);
        return Write([&](Outcome& o) {
            if (UserId(store_, login)) {
                o.refused = "the login " + login + " exists";
                return false;
            }
            for (const std::string& code : it->second) {
                const std::int64_t enterprise = EnterpriseId(store_, code);
                Statement hasRole(store_, "SELECT 1 FROM role WHERE enterprise_id = ? AND name = ?");
                if (!enterprise) o.refused = "no enterprise " + code + " (PlatformServer admin enterprise list)";
                else if (!hasRole.BindAll(enterprise, role).Step())
                    o.refused = "no role " + role + " in enterprise " + code +
                                " (its roles: " + RolesOf(store_, enterprise) + ")";
                if (!o.refused.empty()) return false;
            }
            Statement add(store_, "INSERT INTO users (name, password_hash, remarks) VALUES (?, ?, ?) RETURNING id");
            if (!add.BindAll(login, stored, *name).Run()) return false;
            const std::int64_t user = add.Int(0);
            for (const std::string& code : it->second) {
                const std::int64_t dept = AddDepartmentRow(store_, code, *department);
                Statement in(store_, "INSERT INTO user_department (user_id, department_id) VALUES (?, ?)");
                if (!dept || !AddDemoMember(store_, login, code, role) || !in.BindAll(user, dept).Run()) return false;
            }
            o.done = "user " + login + " added: " + role + " of " + Joined(it->second) + ", department " + *department;
            return true;
        });
    }

    int SetPassword(const std::string& login)
    {
        {
            auto use = store_.Read();
            if (!UserId(store_, login)) return Refuse("no user " + login);
        }
        std::string password, error;
        if (!ReadPassword(login, password, error)) return Refuse(error);
        const std::string stored = StoredPassword(password);
        return Write([&](Outcome& o) {
            Statement set(store_, "UPDATE users SET password_hash = ? WHERE name = ?");
            if (!UserId(store_, login)) o.refused = "no user " + login;
            if (!o.refused.empty() || !set.BindAll(stored, login).Run()) return false;
            o.done = "the password of " + login + " was set";
            return true;
        });
    }

    int SetMaySignIn(const std::string& login, bool may)
    {
        return Write([&](Outcome& o) {
            Statement set(store_, "UPDATE users SET may_sign_in = ? WHERE name = ?");
            if (!UserId(store_, login)) o.refused = "no user " + login;
            if (!o.refused.empty() || !set.BindAll(may ? 1 : 0, login).Run()) return false;
            o.done = may ? "user " + login + " may sign in again"
                         : "user " + login + " disabled: refused at sign-in, a session of it ends at its next call";
            return true;
        });
    }

    int ListUsers()
    {
        const std::string* only = line_.One("enterprise");
        auto use = store_.Read();
        if (only && !EnterpriseId(store_, *only)) return Refuse("no enterprise " + *only);
        Statement users(store_,
                        "SELECT u.id, u.name, u.remarks, u.may_sign_in FROM users u WHERE ? = '' OR EXISTS (SELECT 1 "
                        "FROM membership m JOIN enterprise e ON e.id = m.enterprise_id WHERE m.user_id = u.id AND "
                        "e.code = ?) ORDER BY u.name");
        users.BindAll(only ? *only : std::string(), only ? *only : std::string());
        while (users.Step()) {
            Statement of(store_,
                         "SELECT e.code, COALESCE(r.name, ''), COALESCE((SELECT MIN(d.name) FROM user_department ud "
                         "JOIN department d ON d.id = ud.department_id WHERE ud.user_id = m.user_id AND "
                         "d.enterprise_id = e.id), '') FROM membership m JOIN enterprise e ON e.id = m.enterprise_id "
                         "LEFT JOIN role r ON r.id = m.role_id WHERE m.user_id = ? ORDER BY e.code");
            of.BindAll(users.Int(0));
            std::string memberships;
            while (of.Step())
                memberships += (memberships.empty() ? "" : " ") + of.Text(0) + "/" + of.Text(1) + "/" + of.Text(2);
            std::cout << users.Text(1) << "\t" << users.Text(2) << "\t" << (users.Int(3) ? "may sign in" : "disabled")
                      << "\t" << memberships << "\n";
        }
        return users.Ok() ? 0 : Refuse("the store could not be read");
    }

    static int Refuse(const std::string& why)
    {
        std::cerr << kProgram << ": " << why << "\n";
        return 1;
    }

private:
    static std::string Joined(const std::vector<std::string>& words)
    {
        std::string all;
        for (const std::string& w : words) all += (all.empty() ? "" : ", ") + w;
        return all;
    }

    Store& store_;
    const AdminLine& line_;
};

// The options each command takes besides --db.
bool TakesOnly(const AdminLine& line, std::initializer_list<const char*> names, std::string& error)
{
    for (const auto& [name, values] : line.options) {
        bool known = false;
        for (const char* n : names) known = known || name == n;
        if (!known) {
            error = "--" + name + " is no option of " + line.words[0] + " " + line.words[1];
            return false;
        }
    }
    return true;
}

}  // namespace

const char* AdminUsage()
{
    return "usage: PlatformServer admin [--db FILE|postgresql://...] COMMAND\n"
           "The office's enterprise and users, in the store the servers use (they may be running).\n"
           "  enterprise add CODE NAME [--quota-gb N]\n"
           "                      an enterprise (CODE: letters and digits, what users sign in to), its\n"
           "                      organisation and its roles (系统管理员, 预算员, 访客, 项目经理); room for\n"
           "                      its uploads N GiB (default 20)\n"
           "  enterprise list     code, name, members, room for uploads\n"
           "  user add LOGIN --name TEXT --enterprise CODE [--enterprise CODE...] --department NAME\n"
           "           [--role ROLE]\n"
           "                      a user of those enterprises, in their department NAME (made when\n"
           "                      missing), holding ROLE (default 预算员; 系统管理员 administers users)\n"
           "  user passwd LOGIN   sets the user's password\n"
           "  user disable LOGIN  refuses the user's sign-ins and ends its session at its next call\n"
           "  user enable LOGIN   lets a disabled user sign in again\n"
           "  user list [--enterprise CODE]\n"
           "                      login, name, state, and each enterprise's code/role/department\n"
           "The password (user add, user passwd) is read from standard input, never from the command line:\n"
           "typed twice without echo at a terminal, else the first line (printf '%s\\n' \"$PW\" | ...).\n"
           "Exit status: 0 done, 1 refused (the reason on standard error), 2 a bad command line.\n";
}

int RunAdmin(const std::vector<std::string>& args)
{
    const os::ProgramUsage usage{kProgram, AdminUsage()};
    AdminLine line;
    std::string error;
    if (!ParseLine(args, line, error)) return usage.Refuse(error);
    if (line.help) return usage.Help();
    struct Command {
        const char* object;
        const char* verb;
        std::size_t words;  // with the object and the verb
        std::initializer_list<const char*> options;
    };
    static const Command kCommands[] = {
        {"enterprise", "add", 4, {"quota-gb"}},
        {"enterprise", "list", 2, {}},
        {"user", "add", 3, {"name", "enterprise", "department", "role"}},
        {"user", "passwd", 3, {}},
        {"user", "disable", 3, {}},
        {"user", "enable", 3, {}},
        {"user", "list", 2, {"enterprise"}},
    };
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (line.words.size() >= 2 && line.words[0] == c.object && line.words[1] == c.verb) command = &c;
    if (!command)
        return usage.Refuse(line.words.empty() ? "no command"
                                               : "unknown command: " + line.words[0] +
                                                     (line.words.size() > 1 ? " " + line.words[1] : ""));
    if (line.words.size() != command->words)
        return usage.Refuse(std::string(command->object) + " " + command->verb + " takes " +
                            std::to_string(command->words - 2) + " argument(s)");
    if (!TakesOnly(line, command->options, error)) return usage.Refuse(error);

    Store store;
    if (!OpenStore(store, line.db, ServerModules(), error)) return Admin::Refuse(error);
    Admin admin(store, line);
    const std::string& verb = line.words[1];
    if (line.words[0] == "enterprise")
        return verb == "add" ? admin.AddEnterprise(line.words[2], line.words[3]) : admin.ListEnterprises();
    if (verb == "add") return admin.AddUser(line.words[2]);
    if (verb == "passwd") return admin.SetPassword(line.words[2]);
    if (verb == "disable" || verb == "enable") return admin.SetMaySignIn(line.words[2], verb == "enable");
    return admin.ListUsers();
}

}  // namespace platform_server
