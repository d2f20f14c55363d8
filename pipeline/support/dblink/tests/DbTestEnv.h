#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A temporary folder with an ODBC set-up of its own: the driver manager reads odbcinst.ini and
// odbc.ini from here (ODBCSYSINI, ODBCINI), and the data source "kvxtest" is a SQLite file
// through Debian's SQLite ODBC driver.
class DbTestEnv {
public:
    explicit DbTestEnv(const std::string& name)
    {
        dir = std::filesystem::temp_directory_path() / ("kvx-dblink-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        database = (dir / "odbc.sqlite").string();
        std::ofstream(dir / "odbcinst.ini") << "[KvxSQLite3]\nDescription=SQLite3\n"
                                               "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(dir / "odbc.ini") << "[kvxtest]\nDriver=KvxSQLite3\nDatabase=" << database << "\n";
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        // Journal's error log of this test goes here too.
        errorLog = (dir / "Error.log").string();
    }
    ~DbTestEnv() { std::filesystem::remove_all(dir); }

    // Runs SQL directly on a SQLite file (fixtures).
    static void Sql(const std::string& file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        char* error = nullptr;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        sqlite3_free(error);
        sqlite3_close(db);
    }

    static std::string Slurp(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;
    std::string database;
    std::string errorLog;
};
