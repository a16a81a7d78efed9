-- Schema of the demo database. Texts are UTF-8; dates are texts YYYYMMDD;
-- moments are texts "YYYY-MM-DD hh:mm:ss" in local time.

-- Facts about the database itself (schema version).
CREATE TABLE KVTRMETA (
    NAME  TEXT PRIMARY KEY,
    VALUE TEXT NOT NULL
);

-- Message table: the texts of the message codes "type;identifier" that the
-- module shows. Placeholders are %s and are filled in order.
CREATE TABLE VXRMSG (
    MSGTYPE  TEXT NOT NULL,            -- C, D, W, E, I, Q, R
    MSGID    TEXT NOT NULL,            -- six digits
    TEXT_CHS TEXT NOT NULL,            -- Simplified Chinese
    TEXT_CHT TEXT NOT NULL,            -- Traditional Chinese
    TEXT_ENG TEXT NOT NULL,            -- English
    PRIMARY KEY (MSGTYPE, MSGID)
);

-- Companies of the installation.
CREATE TABLE CMSMC (
    MC001 TEXT PRIMARY KEY,            -- company code
    MC002 TEXT NOT NULL,               -- company name
    MC003 TEXT NOT NULL DEFAULT ''     -- English name
);

-- System information per company ("VXR002" company name, "Sys001" date kind ...).
-- Company '*' holds the values every company shares unless it has its own.
CREATE TABLE CMSSI (
    SI001 TEXT NOT NULL,               -- company code or '*'
    SI002 TEXT NOT NULL,               -- name
    SI003 TEXT NOT NULL,               -- value
    PRIMARY KEY (SI001, SI002)
);

-- Program master.
CREATE TABLE ADMMB (
    MB001 TEXT PRIMARY KEY,            -- program code
    MB002 TEXT NOT NULL,               -- name, Simplified Chinese
    MB003 TEXT NOT NULL,               -- name, Traditional Chinese
    MB004 TEXT NOT NULL,               -- name, English
    MB005 TEXT NOT NULL DEFAULT 'N',   -- Y: runs are logged at the server
    MB006 TEXT NOT NULL DEFAULT 'N',   -- Y: the direct query is switched off
    MB007 TEXT NOT NULL DEFAULT '',    -- module file
    MB008 TEXT NOT NULL DEFAULT ''     -- system
);

-- Items.
CREATE TABLE BOMMI (
    MI001 TEXT PRIMARY KEY,            -- item number
    MI002 TEXT NOT NULL,               -- name
    MI003 TEXT NOT NULL DEFAULT '',    -- size or model of the item
    MI004 TEXT NOT NULL DEFAULT 'PCS', -- unit
    MI005 TEXT NOT NULL,               -- source: P purchased, S sub-assembly, M finished product
    MI006 REAL NOT NULL DEFAULT 0,     -- standard purchase price
    MI007 REAL NOT NULL DEFAULT 0,     -- standard cost
    MI008 REAL NOT NULL DEFAULT 1,     -- standard batch quantity
    MI009 TEXT NOT NULL DEFAULT 'Y',   -- Y: included in the standard cost
    MI010 TEXT NOT NULL DEFAULT '',    -- English name
    MI011 TEXT NOT NULL DEFAULT '',    -- classification
    MI012 REAL NOT NULL DEFAULT 0,     -- standard labour cost per unit (made items)
    MI013 REAL NOT NULL DEFAULT 0      -- standard overhead per unit (made items)
);

-- Bills of materials: the components of each item.
CREATE TABLE BOMMD (
    MD001 TEXT NOT NULL REFERENCES BOMMI(MI001), -- main item
    MD002 INTEGER NOT NULL,                      -- sequence
    MD003 TEXT NOT NULL REFERENCES BOMMI(MI001), -- component
    MD004 REAL NOT NULL,                         -- quantity per standard batch of the main item
    MD005 REAL NOT NULL DEFAULT 0,               -- loss rate (0.02 = 2 %)
    MD006 TEXT NOT NULL,                         -- effective from (YYYYMMDD)
    MD007 TEXT NOT NULL DEFAULT '',              -- effective until, '' = open
    MD008 TEXT NOT NULL DEFAULT 'Y',             -- Y: the line is included in the standard cost
    PRIMARY KEY (MD001, MD002)
);
CREATE INDEX BOMMD_COMPONENT ON BOMMD(MD003);

-- Footers (kind '1') and sign-in blocks (kind '2').
CREATE TABLE CMSMS (
    MS001 TEXT NOT NULL,               -- kind
    MS002 TEXT NOT NULL,               -- number, at most six characters
    MS003 TEXT NOT NULL,               -- title
    MS004 TEXT NOT NULL DEFAULT '',    -- line 1
    MS005 TEXT NOT NULL DEFAULT '',    -- line 2
    MS006 TEXT NOT NULL DEFAULT '',    -- line 3
    PRIMARY KEY (MS001, MS002)
);

-- Report defaults per program: the footer and sign-in offered first.
CREATE TABLE CMSMT (
    MT001 TEXT PRIMARY KEY,            -- program code
    MT002 TEXT NOT NULL DEFAULT '',    -- footer number
    MT003 TEXT NOT NULL DEFAULT 'Y',   -- Y: the user may choose another footer
    MT004 TEXT NOT NULL DEFAULT '',    -- footer title
    MT005 TEXT NOT NULL DEFAULT '',    -- footer lines 1..3
    MT006 TEXT NOT NULL DEFAULT '',
    MT007 TEXT NOT NULL DEFAULT '',
    MT008 TEXT NOT NULL DEFAULT '',    -- sign-in number
    MT009 TEXT NOT NULL DEFAULT 'Y',   -- Y: the user may choose another sign-in
    MT010 TEXT NOT NULL DEFAULT '',    -- sign-in title
    MT011 TEXT NOT NULL DEFAULT '',    -- sign-in lines 1..3
    MT012 TEXT NOT NULL DEFAULT '',
    MT013 TEXT NOT NULL DEFAULT ''
);

-- Web report site.
CREATE TABLE CMSMA (
    MA001 TEXT PRIMARY KEY,            -- site code
    MA002 TEXT NOT NULL,               -- address of the site, without a trailing "/"
    MA003 TEXT NOT NULL DEFAULT ''     -- description
);

-- Users. No passwords are kept here.
CREATE TABLE VXRMA (
    MA001 TEXT PRIMARY KEY,            -- user code
    MA002 TEXT NOT NULL,               -- name
    MA003 TEXT NOT NULL DEFAULT '',    -- mobile number
    MA004 TEXT NOT NULL DEFAULT '',    -- e-mail address
    MA005 TEXT NOT NULL DEFAULT '936', -- interface code page
    MA006 TEXT NOT NULL DEFAULT ''     -- department
);

-- Phrases a user keeps for quick entry.
CREATE TABLE VXRPH (
    PH001 TEXT PRIMARY KEY,            -- user code
    PH002 TEXT NOT NULL                -- phrase
);

-- Integration settings ("StartupPortal", "Portal WS").
CREATE TABLE VXRINTMA (
    MA001 TEXT PRIMARY KEY,            -- key
    MA002 TEXT NOT NULL DEFAULT '',    -- description
    MA003 TEXT NOT NULL DEFAULT ''     -- value
);

-- Rights records: what a user may do in a program. '*' matches any user or program;
-- the most specific record wins.
CREATE TABLE ADMMF (
    MF001 TEXT NOT NULL,               -- user code or '*'
    MF002 TEXT NOT NULL,               -- program code or '*'
    MF003 TEXT NOT NULL,               -- six comma-separated rights tokens
    MF004 TEXT NOT NULL DEFAULT '',    -- rights text 2
    MF005 TEXT NOT NULL DEFAULT '',    -- rights text 3
    MF006 TEXT NOT NULL DEFAULT '',    -- data limit kind
    MF007 TEXT NOT NULL DEFAULT '',    -- data limit values, separated by ','
    PRIMARY KEY (MF001, MF002)
);

-- Condition schemes, per user and program (provider "pvdConSave").
CREATE TABLE GENES (
    NCONDITION  TEXT NOT NULL,         -- scheme name
    CREATOR     TEXT NOT NULL,         -- user code
    PROGRAMME   TEXT NOT NULL,         -- program code
    CREATE_DATE TEXT NOT NULL,         -- YYYYMMDD
    SCONDITION  TEXT NOT NULL,         -- saved control properties
    VCONDITION  TEXT NOT NULL,         -- value string
    PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME)
);

-- The work queue: one row per job request.
CREATE TABLE JOBQUEUE (
    JOBID      TEXT PRIMARY KEY,       -- job identifier
    JOBKEY     TEXT NOT NULL UNIQUE,   -- first eight characters of JOBID: unique as well
    SOURCE     TEXT NOT NULL,          -- 'Request' (queued job) or 'Request1' (direct action)
    STATE      TEXT NOT NULL,          -- queued, registered, finished
    PROGRAM    TEXT NOT NULL,          -- environment row 1
    COMPANY    TEXT NOT NULL,          -- environment row 4
    SUBMITTER  TEXT NOT NULL,          -- environment row 5: the user
    DBNAME     TEXT NOT NULL,          -- environment row 6
    REPORTKIND TEXT NOT NULL,          -- environment row 9
    GENMODE    INTEGER,                -- environment row 10: 0 queue, 1 now, 2 at RUNAT
    RUNAT      TEXT,                   -- environment row 11
    COMPUTER   TEXT NOT NULL DEFAULT '', -- the client computer named by Request1
    SUBMITTED  TEXT NOT NULL,          -- when the server stored the job
    ENVIRONMENT TEXT NOT NULL,         -- JSON of request element 0
    TEXTS      TEXT NOT NULL,          -- JSON of element 1
    VALUEARR   TEXT NOT NULL,          -- JSON of element 2
    SCHEDULE   TEXT,                   -- JSON of element 3, periodic jobs only
    DATERULES  TEXT,                   -- JSON of element 4, periodic jobs only
    REQUEST    TEXT NOT NULL,          -- JSON of the whole request
    OUTCOME    TEXT,                   -- text recorded by UpdateStatus1
    OUTCOME_AT TEXT,
    REPORTFOLDER TEXT,                 -- folder of the report the generator wrote
    REPORTROWS INTEGER,                -- component rows of that report
    REPORTAT   TEXT                    -- when it was written
);
CREATE INDEX JOBQUEUE_STATE ON JOBQUEUE(STATE, SUBMITTED);

-- Sequence of the job identifiers.
CREATE TABLE JOBSEQ (
    NAME    TEXT PRIMARY KEY,
    NEXTVAL INTEGER NOT NULL
);

-- Queries of the validator and the lookup windows, by table and query code.
-- Each view answers the columns C0, C1, ... in the order the module reads them,
-- and is filtered by KEY1, KEY2, ... from the key array of the call
-- (an empty key value matches any row).
CREATE VIEW QRY_ADMMB_01 AS
    SELECT MB002 AS C0, MB003 AS C1, MB007 AS C2, MB006 AS C3, MB005 AS C4, MB008 AS C5, MB001 AS C6, MB004 AS C7,
           MB001 AS KEY1
    FROM ADMMB;
CREATE VIEW QRY_ADMMB_11 AS SELECT * FROM QRY_ADMMB_01;
CREATE VIEW QRY_BOMMI_01 AS
    SELECT MI001 AS C0, MI002 AS C1, MI003 AS C2, MI004 AS C3, MI005 AS C4, MI006 AS C5, MI007 AS C6,
           MI001 AS KEY1
    FROM BOMMI;
CREATE VIEW QRY_CMSMS_01 AS
    SELECT MS002 AS C0, MS004 AS C1, MS005 AS C2, MS006 AS C3, MS003 AS C4,
           MS001 AS KEY1, MS002 AS KEY2
    FROM CMSMS;
CREATE VIEW QRY_CMSMT_01 AS
    SELECT MT002 AS C0, MT003 AS C1, MT004 AS C2, MT005 AS C3, MT006 AS C4, MT007 AS C5,
           MT008 AS C6, MT009 AS C7, MT010 AS C8, MT011 AS C9, MT012 AS C10, MT013 AS C11,
           MT001 AS KEY1
    FROM CMSMT;
CREATE VIEW QRY_CMSMA_02 AS
    SELECT MA002 AS C0, MA003 AS C1, MA001 AS KEY1 FROM CMSMA;
CREATE VIEW QRY_VXRMA_04 AS
    SELECT MA001 AS C0, MA002 AS C1, MA003 AS C2, MA004 AS C3, MA001 AS KEY1 FROM VXRMA;
CREATE VIEW QRY_GENES_01 AS
    SELECT NCONDITION AS C0, CREATE_DATE AS C1,
           NCONDITION AS KEY1, CREATOR AS KEY2, PROGRAMME AS KEY3
    FROM GENES;
