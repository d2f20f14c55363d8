-- The calculation result database of version 3 (QVResultBase1): integer codes, the component's type
-- path CompIndex, attributes named by AttrName, the item kind and divisors on the attribute record.
CREATE TABLE EngTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QDCode] INTEGER DEFAULT 0, [DECode] INTEGER DEFAULT 0, [QDName] varchar(50), [DEName] varchar(50), [OutDesignLevel] FLOAT, [NaturalLevel] FLOAT);
CREATE TABLE FloorTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [QualityFloor] varchar(255), [FloorUnderLevel] FLOAT, [FloorHeight] FLOAT);
CREATE TABLE ComponentTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [CompGUID] varchar(255), [DispName] TEXT, [AxisPosition] varchar(255), [CompIndex] varchar(255), [RelativeItems] TEXT, [AddInfoItems] TEXT);
CREATE TABLE AttrTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrName] TEXT, [SectCode] INTEGER, [SectInfo] TEXT, [DispName] TEXT, [Paramters] TEXT);
CREATE TABLE AttrRecordTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrName] TEXT, [IsQD] BIT, [QDIndex] INTEGER, [Index] TEXT, [Name] TEXT, [Unit] TEXT, [UnitType] INTEGER, [MutiType] INTEGER, [ItemType] INTEGER, [Expression] TEXT);
CREATE TABLE ResultTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [ResultItems] TEXT, [ResultZengJias] TEXT, [ResultKouJians] TEXT, [CalResultType] INTEGER, [UserEditResult] TEXT);
CREATE TABLE ResultMappingTable_QD (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngID] INTEGER, [FloorID] INTEGER, [ComponentID] INTEGER, [AttrID] INTEGER, [AttrRecordID] INTEGER, [ResultID] INTEGER);
CREATE TABLE EngTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QDCode] INTEGER DEFAULT 0, [DECode] INTEGER DEFAULT 0, [QDName] varchar(50), [DEName] varchar(50), [OutDesignLevel] FLOAT, [NaturalLevel] FLOAT);
CREATE TABLE FloorTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [QualityFloor] varchar(255), [FloorUnderLevel] FLOAT, [FloorHeight] FLOAT);
CREATE TABLE ComponentTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngFloor] varchar(255), [CompGUID] varchar(255), [DispName] TEXT, [AxisPosition] varchar(255), [CompIndex] varchar(255), [RelativeItems] TEXT, [AddInfoItems] TEXT);
CREATE TABLE AttrTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrName] TEXT, [SectCode] INTEGER, [SectInfo] TEXT, [DispName] TEXT, [Paramters] TEXT);
CREATE TABLE AttrRecordTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [AttrName] TEXT, [IsQD] BIT, [QDIndex] INTEGER, [Index] TEXT, [Name] TEXT, [Unit] TEXT, [UnitType] INTEGER, [MutiType] INTEGER, [ItemType] INTEGER, [Expression] TEXT);
CREATE TABLE ResultTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [ResultItems] TEXT, [ResultZengJias] TEXT, [ResultKouJians] TEXT, [CalResultType] INTEGER, [UserEditResult] TEXT);
CREATE TABLE ResultMappingTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [EngID] INTEGER, [FloorID] INTEGER, [ComponentID] INTEGER, [AttrID] INTEGER, [AttrRecordID] INTEGER, [ResultID] INTEGER);
CREATE TABLE ObjectNumTable ([Index] varchar(255), [ByFloor] TEXT, [AttrName] TEXT, [Position] TEXT, [Section] TEXT);
CREATE TABLE VersionTable ([VersionNumber] INTEGER);
INSERT INTO VersionTable ([VersionNumber]) VALUES (3);
