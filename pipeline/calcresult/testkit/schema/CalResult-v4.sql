-- The calculation result database of version 4: the tables of bill items (_QD) and norm items (_DE).
CREATE TABLE EngTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QDCode] INTEGER DEFAULT 0, [DECode] INTEGER DEFAULT 0, [QDName] varchar(50), [DEName] varchar(50), [OutDesignLevel] FLOAT, [NaturalLevel] FLOAT);
CREATE TABLE FloorTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [QualityFloor] varchar(255), [FloorUnderLevel] FLOAT, [FloorHeight] FLOAT);
CREATE TABLE ComponentTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [CompGUID] varchar(255), [AxisPosition] varchar(255), [CompType] INTEGER, [RelativeItems] TEXT, [AddInfoItems] TEXT);
CREATE TABLE AttrTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrIdentity] TEXT, [SectCode] INTEGER, [SectInfo] TEXT, [DispName] TEXT, [Paramters] TEXT, [MainAttrGUID] varchar(255), [SubCompType] INTEGER);
CREATE TABLE AttrRecordTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [RefGUID] varchar(255), [Index] TEXT, [Name] TEXT, [Unit] TEXT, [ItemType] INTEGER, [Expression] TEXT);
CREATE TABLE ResultTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [ResultItems] TEXT, [ResultZengJias] TEXT, [ResultKouJians] TEXT, [CalResultType] INTEGER, [UserEditResult] TEXT, [UnitType] INTEGER, [MutiType] INTEGER, [IsQD] BIT, [Category] TEXT, [QdListIndex] INTEGER);
CREATE TABLE ResultMappingTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngID] INTEGER, [FloorID] INTEGER, [ComponentID] INTEGER, [AttrID] INTEGER, [AttrRecordID] INTEGER, [ResultID] INTEGER);
CREATE TABLE EngTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QDCode] INTEGER DEFAULT 0, [DECode] INTEGER DEFAULT 0, [QDName] varchar(50), [DEName] varchar(50), [OutDesignLevel] FLOAT, [NaturalLevel] FLOAT);
CREATE TABLE FloorTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [QualityFloor] varchar(255), [FloorUnderLevel] FLOAT, [FloorHeight] FLOAT);
CREATE TABLE ComponentTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [CompGUID] varchar(255), [AxisPosition] varchar(255), [CompType] INTEGER, [RelativeItems] TEXT, [AddInfoItems] TEXT);
CREATE TABLE AttrTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrIdentity] TEXT, [SectCode] INTEGER, [SectInfo] TEXT, [DispName] TEXT, [Paramters] TEXT, [MainAttrGUID] varchar(255), [SubCompType] INTEGER);
CREATE TABLE AttrRecordTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [RefGUID] varchar(255), [Index] TEXT, [Name] TEXT, [Unit] TEXT, [ItemType] INTEGER, [Expression] TEXT);
CREATE TABLE ResultTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [ResultItems] TEXT, [ResultZengJias] TEXT, [ResultKouJians] TEXT, [CalResultType] INTEGER, [UserEditResult] TEXT, [UnitType] INTEGER, [MutiType] INTEGER, [IsQD] BIT, [Category] TEXT, [QdListIndex] INTEGER);
CREATE TABLE ResultMappingTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngID] INTEGER, [FloorID] INTEGER, [ComponentID] INTEGER, [AttrID] INTEGER, [AttrRecordID] INTEGER, [ResultID] INTEGER);
CREATE TABLE ObjectNumTable ([CompType] INTEGER, [ByFloor] TEXT, [AttrName] TEXT, [Position] TEXT, [Section] TEXT);
CREATE TABLE VersionTable ([VersionNumber] INTEGER);
INSERT INTO VersionTable ([VersionNumber]) VALUES (4);
