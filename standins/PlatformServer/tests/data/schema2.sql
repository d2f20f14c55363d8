PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE schema_version (version INTEGER NOT NULL);
INSERT INTO schema_version VALUES(2);
CREATE TABLE enterprise (
            id   INTEGER PRIMARY KEY,
            code TEXT NOT NULL UNIQUE,        -- the enterpriseId of the wire
            name TEXT NOT NULL
        );
INSERT INTO enterprise VALUES(1,'1001','演示建设集团有限公司');
INSERT INTO enterprise VALUES(2,'1002','示范工程咨询有限公司');
CREATE TABLE role (
            id              INTEGER PRIMARY KEY,
            name            TEXT NOT NULL UNIQUE,
            rights          TEXT NOT NULL DEFAULT '',   -- function codes, sent as the rights text
            may_admin_users INTEGER NOT NULL DEFAULT 0
        );
INSERT INTO role VALUES(1,'系统管理员','01001001,01001002,01001003,01001004,01001005,01004001,01004002,01003001,01005001,01006001,01001006,01002001,01007001,01008001,01000100',1);
INSERT INTO role VALUES(2,'预算员','01001001,01001002,01001004,01001005,01003001,01002001',0);
INSERT INTO role VALUES(3,'访客','',0);
CREATE TABLE department (
            id            INTEGER PRIMARY KEY,
            enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
            name          TEXT NOT NULL
        );
INSERT INTO department VALUES(1,1,'工程部');
INSERT INTO department VALUES(2,1,'预算部');
INSERT INTO department VALUES(3,2,'咨询部');
INSERT INTO department VALUES(4,1,'安装部');
INSERT INTO department VALUES(5,1,'造价部');
INSERT INTO department VALUES(6,1,'设计部');
CREATE TABLE users (
            id            INTEGER PRIMARY KEY,
            name          TEXT NOT NULL UNIQUE,
            password_hash TEXT NOT NULL,              -- salted hash of the password digest
            role_id       INTEGER REFERENCES role(id),
            user_property INTEGER NOT NULL DEFAULT 0,
            remarks       TEXT NOT NULL DEFAULT '',
            may_sign_in   INTEGER NOT NULL DEFAULT 1
        );
INSERT INTO users VALUES(1,'admin','pbkdf2-sha256$1000$27151327020330b79b65a53f6c1de27e$f1da8f200fbdaa55c9b77dcc1c966459c11ad36ca4ac95cef7e54cbd85abf72c',1,0,'演示管理员',1);
INSERT INTO users VALUES(2,'estimator','pbkdf2-sha256$1000$19cf6ebced5afad4b39b60384ba511de$0a6305a64e2f425daeac5cfa65055f36e7d6f575337d2b0e49cdcfebd752f452',2,0,'两个企业的预算员',1);
INSERT INTO users VALUES(3,'loner','pbkdf2-sha256$1000$30eb2bed308484b4924cfaa400db7c2e$00901cfa1830d3271c533de6b6c05f0f8bc69f2ea239e61a2ceddfc138d4f5da',2,0,'不属于任何企业',1);
INSERT INTO users VALUES(4,'locked','pbkdf2-sha256$1000$fe4aa09590f0746b7c5831b050bd26cd$1f38722c2dba159bbe42df954dfbf0a730885ee2331f56fd0320f02e12729c78',2,0,'没有登录权限',0);
INSERT INTO users VALUES(5,'张工','pbkdf2-sha256$1000$44a45c998c52e7775358e0fa4930cdbf$12d8c053b65765a7773bbc4b6f79909e5b84363ac34999da678c78b4d07860e8',2,0,'中文用户名',1);
INSERT INTO users VALUES(6,'guest','pbkdf2-sha256$1000$33e22e3f918a3855a2ec7611763c5e8d$1b1f1e21c9b5df4b81f5ec0d64b16aa298019af43340c9a98c4e6e4832c6fedc',3,0,'没有任何功能权限',1);
CREATE TABLE membership (
            user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
            PRIMARY KEY (user_id, enterprise_id)
        );
INSERT INTO membership VALUES(1,1);
INSERT INTO membership VALUES(2,1);
INSERT INTO membership VALUES(2,2);
INSERT INTO membership VALUES(4,1);
INSERT INTO membership VALUES(5,1);
INSERT INTO membership VALUES(6,2);
CREATE TABLE user_department (
            user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            department_id INTEGER NOT NULL REFERENCES department(id) ON DELETE CASCADE,
            PRIMARY KEY (user_id, department_id)
        );
INSERT INTO user_department VALUES(1,1);
INSERT INTO user_department VALUES(2,2);
INSERT INTO user_department VALUES(5,1);
INSERT INTO user_department VALUES(6,3);
CREATE TABLE project_serial (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        department_id INTEGER NOT NULL REFERENCES department(id),
        name          TEXT NOT NULL,
        kind          TEXT NOT NULL,              -- projtype: 土建, 安装, 钢筋, 造价, Revit
        projattr      TEXT NOT NULL DEFAULT '',
        classify      INTEGER NOT NULL DEFAULT 0
    );
INSERT INTO project_serial VALUES(1,1,1,'万科城市花园1号楼（土建）','土建','SLMD',1);
INSERT INTO project_serial VALUES(2,1,1,'万科城市花园2号楼（安装）','安装','SLMD',1);
INSERT INTO project_serial VALUES(3,1,1,'万科城市花园3号楼（钢筋）','钢筋','SLMD',1);
INSERT INTO project_serial VALUES(4,1,1,'万科城市花园4号楼（造价）','造价','ZJMD',2);
INSERT INTO project_serial VALUES(5,1,1,'万科城市花园5号楼（Revit）','Revit','SLMD',1);
INSERT INTO project_serial VALUES(6,1,2,'滨江国际6号楼（土建）','土建','SLMD',1);
INSERT INTO project_serial VALUES(451,2,3,'万科城市花园1号楼（土建）','土建','SLMD',1);
INSERT INTO project_serial VALUES(452,2,3,'万科城市花园2号楼（安装）','安装','SLMD',1);
CREATE TABLE project (
        id             INTEGER PRIMARY KEY,
        serial_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        name           TEXT NOT NULL,
        guid           TEXT NOT NULL DEFAULT '',
        md5            TEXT NOT NULL DEFAULT '',
        memo           TEXT NOT NULL DEFAULT '',
        size           INTEGER NOT NULL DEFAULT 0,
        status         INTEGER NOT NULL DEFAULT 0,
        process_status TEXT NOT NULL DEFAULT '',
        progress       INTEGER NOT NULL DEFAULT 0,
        zj_count       INTEGER,
        create_date    INTEGER NOT NULL,
        upload_date    INTEGER NOT NULL,
        upload_user    TEXT NOT NULL DEFAULT '',
        removed        INTEGER NOT NULL DEFAULT 0,
        area           TEXT,                      -- quantity projects: the building area
        fq_status      TEXT,
        qx_status      TEXT,
        etl_type       INTEGER,                   -- the operation running on it, if any
        aggr_type      INTEGER
    );
INSERT INTO project VALUES(1,1,'万科城市花园1号楼（土建）','{9e5651b0-ef95-3636-3b66-1134509236a1}','910a2dec89025cc13b9858bc1e28f643','',2048,1,'处理成功',100,NULL,1704092400,1704096000,'estimator',0,'1037.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(2,1,'万科城市花园1号楼（土建）','{875b9307-abf5-5005-118b-5e0d1237ccf9}','975835de1c9756ce9496953d04377d0d','修改后重新上传',3072,1,'处理成功',100,NULL,1704117600,1704121200,'admin',0,'1074.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(3,1,'万科城市花园1号楼（土建）','{c80de0f9-d4d6-0e0a-7852-b8f16b0c2e46}','1d0b14e4db018fed6d10ceeffa4bdee0','修改后重新上传',4096,1,'处理成功',100,NULL,1704142800,1704146400,'张工',0,'1111.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(4,2,'万科城市花园2号楼（安装）','{bb7b49ab-8801-cf70-31a3-463336dffdec}','6e73e372e2338aca7d1fce0ab8855d05','',5120,1,'处理成功',100,NULL,1704168000,1704171600,'estimator',0,'1148.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(5,3,'万科城市花园3号楼（钢筋）','{e9b31629-0724-ba1b-6d2f-dd7949203bc6}','63033b0ca389c35ad420f115455c308b','',6144,1,'处理成功',100,NULL,1704193200,1704196800,'admin',0,'1185.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(6,4,'万科城市花园4号楼（造价）','{ba69ec90-eb4f-ef88-b4fc-83c24255e606}','bd64a5d9adefe00059058e78b4b46efe','',7168,1,'处理中',40,2,1704218400,1704222000,'张工',0,NULL,NULL,NULL,1,2);
INSERT INTO project VALUES(7,5,'万科城市花园5号楼（Revit）','{bb0802c4-12d3-54cb-c3b6-e4d322483be5}','63cbe1e459320dd76a8464b586b3d72f','',8192,1,'处理成功',100,NULL,1704243600,1704247200,'estimator',0,'1259.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(8,6,'滨江国际6号楼（土建）','{36057413-850f-2a31-5278-446676c894f2}','9e5651b0ef9536363b661134509236a1','',9216,1,'待处理',0,NULL,1704268800,1704272400,'admin',0,'1296.5',NULL,NULL,NULL,NULL);
INSERT INTO project VALUES(541,451,'万科城市花园1号楼（土建）','{f5945222-19da-7f69-6598-6b0669f47af0}','02644708b8ffd890f5925b4c885713ab','',2048,1,'处理成功',100,NULL,1956092400,1956096000,'admin',0,'1037.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(542,451,'万科城市花园1号楼（土建）','{76000351-a8b2-ac7b-9c00-f036a677fe89}','31ef8bcd8ad176094f0bc9d3e8a48159','修改后重新上传',3072,1,'处理成功',100,NULL,1956117600,1956121200,'张工',0,'1074.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(543,451,'万科城市花园1号楼（土建）','{b32699fa-219f-9123-a871-b91f7d6b34ad}','dc4c732c7e3ecff8e80aa4a8cea86de1','修改后重新上传',4096,1,'处理成功',100,NULL,1956142800,1956146400,'estimator',0,'1111.5','已分区','已清洗',NULL,NULL);
INSERT INTO project VALUES(544,452,'万科城市花园2号楼（安装）','{dbc47bc3-6335-9ee9-6631-d04e347f3654}','04bba1eaad8069790f008c51566aef65','',5120,1,'处理成功',100,NULL,1956168000,1956171600,'admin',0,'1148.5','已分区','已清洗',NULL,NULL);
CREATE TABLE unit_project (
        id         INTEGER PRIMARY KEY,           -- 64-bit on the wire
        project_id INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        unit_key   TEXT NOT NULL UNIQUE,
        area       TEXT NOT NULL DEFAULT '',
        file_3d    TEXT                           -- the 3-D model's file name, if there is one
    );
INSERT INTO unit_project VALUES(4294967357,6,'UP-6-1','579.25','model_6_1.hsf');
INSERT INTO unit_project VALUES(4294967358,6,'UP-6-2','580.25',NULL);
CREATE TABLE project_price (
        project_id     INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        kind           TEXT NOT NULL,             -- QD or DE
        label          TEXT NOT NULL,
        name           TEXT NOT NULL DEFAULT '',
        characteristic TEXT NOT NULL DEFAULT '',
        unit           TEXT NOT NULL DEFAULT '',
        price          TEXT NOT NULL DEFAULT '',  -- as the user entered it
        PRIMARY KEY (project_id, kind, label)
    );
CREATE TABLE project_attr (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        attr          TEXT NOT NULL,
        attr_name     TEXT NOT NULL,
        nick_name     TEXT NOT NULL DEFAULT '',
        attr_config   INTEGER NOT NULL DEFAULT 0,
        UNIQUE (enterprise_id, attr)
    );
INSERT INTO project_attr VALUES(1,1,'JSDW','建设单位','业主',1);
INSERT INTO project_attr VALUES(2,1,'SGDW','施工单位','',1);
INSERT INTO project_attr VALUES(3,1,'JLDW','监理单位','',0);
INSERT INTO project_attr VALUES(4,1,'XMDZ','项目地址','地址',0);
INSERT INTO project_attr VALUES(5,2,'JSDW','建设单位','业主',1);
INSERT INTO project_attr VALUES(6,2,'SGDW','施工单位','',1);
INSERT INTO project_attr VALUES(7,2,'JLDW','监理单位','',0);
INSERT INTO project_attr VALUES(8,2,'XMDZ','项目地址','地址',0);
CREATE INDEX project_by_serial ON project(serial_id);
CREATE INDEX project_by_md5 ON project(md5);
COMMIT;
