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

// A role was the whole server's: one enterprise's administrator could change the rights of users
// of another. Now each enterprise has its own roles, and a user's role is the one of the membership
// (a user of two enterprises may hold a different role in each); users.role_id is no longer used.
// Every enterprise starts with a copy of each role the server had, the first keeping the ids. The
// rights half's columns (permissions, remarks) are missing from a store of this half alone: the
// copy then reads the defaults named after them (SQLite names a later column of the same name
// "permissions:1", so a store that has them reads its own).
const char* const kUserRoleEnterpriseStep = R"sql(
        CREATE TEMP TABLE role_before AS SELECT *, 0 AS permissions, '' AS remarks FROM role;
        CREATE TEMP TABLE user_role_before AS SELECT id AS user_id, role_id FROM users WHERE role_id IS NOT NULL;
        UPDATE users SET role_id = NULL;
        DROP TABLE role;
        CREATE TABLE role (
            id              INTEGER PRIMARY KEY,
            enterprise_id   INTEGER NOT NULL REFERENCES enterprise(id),
            name            TEXT NOT NULL,
            rights          TEXT NOT NULL DEFAULT '',
            may_admin_users INTEGER NOT NULL DEFAULT 0,
            permissions     INTEGER NOT NULL DEFAULT 0,
            remarks         TEXT NOT NULL DEFAULT '',
            UNIQUE (enterprise_id, name)
        );
        INSERT INTO role (id, enterprise_id, name, rights, may_admin_users, permissions, remarks)
        SELECT r.id, e.id, r.name, r.rights, r.may_admin_users, r.permissions, r.remarks
        FROM role_before r, (SELECT MIN(id) AS id FROM enterprise) e WHERE e.id IS NOT NULL ORDER BY r.id;
        INSERT INTO role (enterprise_id, name, rights, may_admin_users, permissions, remarks)
        SELECT e.id, r.name, r.rights, r.may_admin_users, r.permissions, r.remarks
        FROM enterprise e, role_before r WHERE e.id > (SELECT MIN(id) FROM enterprise) ORDER BY e.id, r.id;
        ALTER TABLE membership ADD COLUMN role_id INTEGER REFERENCES role(id);
        UPDATE membership SET role_id = (
            SELECT r.id FROM user_role_before u JOIN role_before b ON b.id = u.role_id
            JOIN role r ON r.name = b.name AND r.enterprise_id = membership.enterprise_id
            WHERE u.user_id = membership.user_id);
        DROP TABLE role_before;
        DROP TABLE user_role_before;
    )sql";

// PostgreSQL names no second column "permissions:1": the copy reads the rights half's columns where the store
// has them; and the old table goes with the reference of users.role_id to it, no longer used.
const char* const kUserRoleEnterpriseStepPostgresql = R"sql(
        DO $$ BEGIN
            IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_name = 'role' AND column_name = 'permissions')
            THEN
                EXECUTE 'CREATE TEMP TABLE role_before AS SELECT id, name, rights, may_admin_users, permissions, remarks '
                    'FROM role';
            ELSE
                EXECUTE 'CREATE TEMP TABLE role_before AS SELECT id, name, rights, may_admin_users, '
                    '0::BIGINT AS permissions, ''''::TEXT AS remarks FROM role';
            END IF;
        END $$;
        CREATE TEMP TABLE user_role_before AS SELECT id AS user_id, role_id FROM users WHERE role_id IS NOT NULL;
        UPDATE users SET role_id = NULL;
        DROP TABLE role CASCADE;
        CREATE TABLE role (
            id              INTEGER PRIMARY KEY,
            enterprise_id   INTEGER NOT NULL REFERENCES enterprise(id),
            name            TEXT NOT NULL,
            rights          TEXT NOT NULL DEFAULT '',
            may_admin_users INTEGER NOT NULL DEFAULT 0,
            permissions     INTEGER NOT NULL DEFAULT 0,
            remarks         TEXT NOT NULL DEFAULT '',
            UNIQUE (enterprise_id, name)
        );
        INSERT INTO role (id, enterprise_id, name, rights, may_admin_users, permissions, remarks)
        SELECT r.id, e.id, r.name, r.rights, r.may_admin_users, r.permissions, r.remarks
        FROM role_before r, (SELECT MIN(id) AS id FROM enterprise) e WHERE e.id IS NOT NULL ORDER BY r.id;
        INSERT INTO role (enterprise_id, name, rights, may_admin_users, permissions, remarks)
        SELECT e.id, r.name, r.rights, r.may_admin_users, r.permissions, r.remarks
        FROM enterprise e, role_before r WHERE e.id > (SELECT MIN(id) FROM enterprise) ORDER BY e.id, r.id;
        ALTER TABLE membership ADD COLUMN role_id INTEGER REFERENCES role(id);
        UPDATE membership SET role_id = (
            SELECT r.id FROM user_role_before u JOIN role_before b ON b.id = u.role_id
            JOIN role r ON r.name = b.name AND r.enterprise_id = membership.enterprise_id
            WHERE u.user_id = membership.user_id);
        DROP TABLE role_before;
        DROP TABLE user_role_before;
    )sql";

}  // namespace platform_server
