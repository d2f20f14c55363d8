#include "PlatformServer/UserSchema.h"

namespace platform_server {

// Enterprises, their departments, roles and users. Append new steps; never change a step that
// has shipped.
const char* const kUserSchemaStep = R"sql(
        CREATE TABLE enterprise (
            id   INTEGER PRIMARY KEY,
            code TEXT NOT NULL UNIQUE,        -- the enterpriseId of the wire
            name TEXT NOT NULL
        );
        CREATE TABLE role (
            id              INTEGER PRIMARY KEY,
            name            TEXT NOT NULL UNIQUE,
            rights          TEXT NOT NULL DEFAULT '',   -- function codes, sent as the rights text
            may_admin_users INTEGER NOT NULL DEFAULT 0
        );
        CREATE TABLE department (
            id            INTEGER PRIMARY KEY,
            enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
            name          TEXT NOT NULL
        );
        CREATE TABLE users (
            id            INTEGER PRIMARY KEY,
            name          TEXT NOT NULL UNIQUE,
            password_hash TEXT NOT NULL,              -- salted hash of the password digest
            role_id       INTEGER REFERENCES role(id),
            user_property INTEGER NOT NULL DEFAULT 0,
            remarks       TEXT NOT NULL DEFAULT '',
            may_sign_in   INTEGER NOT NULL DEFAULT 1
        );
        CREATE TABLE membership (
            user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
            PRIMARY KEY (user_id, enterprise_id)
        );
        CREATE TABLE user_department (
            user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            department_id INTEGER NOT NULL REFERENCES department(id) ON DELETE CASCADE,
            PRIMARY KEY (user_id, department_id)
        );
    )sql";

}  // namespace platform_server
