#pragma once
// The named texts shared by the client's libraries. Code compares texts against these (a right is asked
// by its function name, a command is found by its function code), so each value is exact. Constants at
// namespace scope have internal linkage: every library (indeed every source) holds its own copy, built
// before its code runs; nothing changes them. Equal values under different names stay separate
// constants, as the code that uses each one names it.

#include <string>

#include "os/CString.h"

namespace KVX_CONST {

// Discipline names.
const CString STR_TJ = L"土建";
const CString STR_GJ = L"钢筋";
const CString STR_AZ = L"安装";
const CString STR_OTHER = L"其他";

// Module function codes.
const CString CODE_COCKPIT = L"01005001";
const CString CODE_TIMING_PLAN = L"01008001";
const CString CODE_RESOURCE_ANALYSIS = L"01002002";
const CString CODE_CONSTRUCTION = L"01004001";
const CString CODE_DATA_IMPORT = L"01002001";
const CString CODE_UPLOAD_PROJECT = L"01001001";
const CString CODE_AUDIT_ANALYSIS = L"01003001";
const CString CODE_PRICE_RIGHT = L"01000100";

// Data-view key and column names.
const std::wstring KEY_MARKER = L"\u222E";
const std::wstring KEY_UNIT_PROJ = L"UnitProjKey";
const std::wstring KEY_PROJ_ID = L"ProjID";
const std::wstring KEY_PROJ_FLOOR_META = L"ProjID&Floor&MetaComID";
const std::wstring KEY_FLOOR = L"楼层";
const std::wstring KEY_COM_SUBTYPE = L"构件小类";
const std::wstring KEY_PROJ_ID_PREFIX = L"ProjID:";
const std::wstring KEY_FLOOR_ID_PREFIX = L"FloorID:";
const std::wstring KEY_META_ID_PREFIX = L"MetaID:";
const std::wstring KEY_STD_QD_LABEL = L"StandardQDLabel";
const std::wstring KEY_STD_DE_LABEL = L"StandardDELabel";
const std::wstring KEY_STD_RES_LABEL = L"StdResLabel";
const std::wstring KEY_STD_QD_LABEL2 = L"StandardQDLabel";
const std::wstring KEY_STD_DE_LABEL2 = L"StandardDELabel";
const std::wstring KEY_ATTR_UNIT_SPEC = L"Attr&Unit&Spec";
const std::wstring KEY_META_PROP = L"SMetaProp";
const std::wstring KEY_GJ_GRADE_DIAMETER = L"gj_grade_diameter";
const std::wstring KEY_GJ_LAPTYPE = L"gj_laptype";
const std::wstring KEY_QD_LIB_NAME = L"QDLibName";
const std::wstring KEY_DE_LIB_NAME = L"DELibName";
const std::wstring KEY_QD_LIB_NAME2 = L"QDLibName";
const std::wstring KEY_DE_LIB_NAME2 = L"DELibName";
const std::wstring KEY_PROJ_THREE_LEVELS = L"projid&firstlevel&secondlevel&thirdlevel";
const CString EXT_REPORT_ANALYSIS = L".kvxrpt";
const std::wstring KEY_AZ_PROJ_ID = L"azprojid";
const std::wstring KEY_AZ_FLOOR = L"azfloor";
const std::wstring KEY_AZ_PROF = L"azprof";
const std::wstring KEY_AZ_SYS = L"azsys";
const std::wstring KEY_AZ_QD_LABEL = L"azqdlabel";
const std::wstring KEY_AZ_QD_LIB = L"azqdlib";
const std::wstring KEY_AZ_DE_LABEL = L"azdelabel";
const std::wstring KEY_AZ_DE_LIB = L"azdelib";
const std::wstring KEY_AZ_CONSUM_FILTER = L"azconsumfilter";
const std::wstring KEY_AZ_ATTACH_FILTER = L"azattachfilter";
const std::wstring KEY_AZ_SHIGH_FILTER = L"azshighfilter";
const std::wstring KEY_PROJ_ATTR = L"ProjAttr";
const std::wstring KEY_DEPT_ID = L"deptid";
const std::wstring KEY_QD_LIB_NAME3 = L"QDLibName";
const std::wstring KEY_STD_QD_LABEL_SHORT = L"StdQDLabel";
const std::wstring KEY_DE_LIB_NAME3 = L"DELibName";
const std::wstring KEY_STD_DE_LABEL_SHORT = L"StdDELabel";
const std::wstring KEY_PROJ_SERIAL_ID = L"projserialid";
const std::wstring KEY_PROJ_ID2 = L"ProjID";
const std::wstring KEY_PROJ_FLOOR = L"ProjID&Floor";
const std::wstring KEY_BY_MONTH = L"ByMonth";
const std::wstring KEY_BY_YEAR = L"ByYear";
const std::wstring KEY_BY_QUARTER = L"ByQuarter";

// Short codes, project function names and the separator of joined texts.
const CString SHORT_CODE_1 = L"1";
const CString SHORT_CODE_2 = L"2";
const CString SHORT_CODE_1B = L"1";
const CString SHORT_CODE_2B = L"2";
const CString SHORT_CODE_4 = L"4";
const CString NAME_PROJECT = L"工程";
const CString NAME_UPLOAD_PROJECT = L"上传工程";
const CString NAME_OPEN_PROJECT = L"打开工程";
const CString NAME_DELETE_PROJECT = L"删除工程";
const CString NAME_PROJECT_HISTORY = L"历史工程";
const CString NAME_DATA = L"数据";
const CString NAME_PROJECT_DETAILS = L"工程明细";
const CString NAME_DATA_OUTPUT = L"数据输出";
const CString NAME_EDIT_DISPATCH = L"编辑派工单";
const CString STR_JOIN_SEPARATOR = L"$$";

// Function names with their function codes: the name is what the rights answer to, the code what the
// add-in host registers commands under.
const CString FUNC_UPLOAD_PROJECT = L"上传工程";
const CString FUNC_CODE_UPLOAD_PROJECT = CODE_UPLOAD_PROJECT;
const CString FUNC_OPEN_PROJECT = L"打开工程";
const CString FUNC_CODE_OPEN_PROJECT = L"01001002";
const CString FUNC_DELETE_PROJECT = L"删除工程";
const CString FUNC_CODE_DELETE_PROJECT = L"01001003";
const CString FUNC_PROJECT_HISTORY = L"历史工程";
const CString FUNC_CODE_PROJECT_HISTORY = L"01001004";
const CString FUNC_PROJECT_DETAILS = L"工程明细";
const CString FUNC_CODE_PROJECT_DETAILS = L"01001005";
const CString FUNC_PROJECT_AUTH = L"工程授权";
const CString FUNC_CODE_PROJECT_AUTH = L"01001006";
const CString FUNC_DATA_IMPORT = L"数据导入";
const CString FUNC_CODE_DATA_IMPORT = CODE_DATA_IMPORT;
const CString FUNC_CONSTRUCTION = L"施工管理";
const CString FUNC_CODE_CONSTRUCTION = CODE_CONSTRUCTION;
const CString FUNC_EDIT_DISPATCH = L"编辑派工单";
const CString FUNC_CODE_EDIT_DISPATCH = L"01004002";
const CString FUNC_AUDIT_ANALYSIS = L"审核分析";
const CString FUNC_CODE_AUDIT_ANALYSIS = CODE_AUDIT_ANALYSIS;
const CString FUNC_COCKPIT = L"驾驶舱";
const CString FUNC_CODE_COCKPIT = CODE_COCKPIT;
const CString FUNC_OPER_LOG = L"操作日志";
const CString FUNC_CODE_OPER_LOG = L"01006001";
const CString FUNC_EDIT_PROJECT_NODE = L"编辑项目节点";
const CString FUNC_CODE_EDIT_PROJECT_NODE = L"01007001";
const CString FUNC_TIMING_PLAN = L"进度计划";
const CString FUNC_CODE_TIMING_PLAN = CODE_TIMING_PLAN;
const CString FUNC_PRICE_RIGHT = L"与价相关";
const CString FUNC_CODE_PRICE_RIGHT = CODE_PRICE_RIGHT;

// Operation-log names (the function texts written with the operation log), project kinds, and the
// filter keys of the log's queries.
const CString LOG_RESOURCE_ANALYSIS = L"资源分析";
const CString LOG_CONSTRUCTION_EDIT = L"施工管理(操作)";
const CString LOG_CONSTRUCTION_VIEW = L"施工管理(查看)";
const CString LOG_AUDIT_ANALYSIS = L"审核分析";
const CString LOG_COCKPIT = L"驾驶舱";
const CString LOG_UPLOAD_PROJECT = L"上传工程";
const CString LOG_OPEN_PROJECT = L"打开工程";
const CString LOG_VIEW_REPORT = L"查看报表";
const CString LOG_DELETE_PROJECT = L"删除工程";
const CString LOG_ERP_OUTPUT = L"输出ERP";
const CString LOG_PROJECT_AUTH = L"工程授权";
const CString LOG_EDIT_PROJECT_STRUCTURE = L"编辑项目结构";
const CString LOG_DATA_IMPORT = L"数据导入";
const CString LOG_DELETE_PROJECT_PROPERTY = L"工程性质管理\u2014性质删除";
const CString KIND_COST_PROJECT = L"造价工程";
const CString KIND_TJ_BUDGET = L"土建预算";
const CString KIND_GJ_BUDGET = L"钢筋预算";
const CString KIND_AZ_BUDGET = L"安装预算";
const std::wstring LOG_FILTER_ENTERPRISE = L"epid";
const std::wstring LOG_FILTER_DEPT = L"deptid";
const std::wstring LOG_FILTER_PROXY = L"proxyid";
const std::wstring LOG_FILTER_OPER_TYPE = L"opertype";
const std::wstring LOG_FILTER_TIME = L"timefilter";
const std::wstring LOG_FILTER_FUNC = L"funcfilter";
const std::wstring LOG_FILTER_KEY = L"keyfilter";

// Chinese number words: the place names (the ones place has none) and the digits 0 to 10.
const CString NUMBER_PLACES[10] = {L"", L"十", L"百", L"千", L"万", L"十万", L"百万", L"千万", L"亿", L"十亿"};
const CString NUMBER_DIGITS[11] = {L"零", L"一", L"二", L"三", L"四", L"五", L"六", L"七", L"八", L"九", L"十"};

// Paths and programs.
const CString PATH_BACKSLASH = L"\\";
const CString PATH_SLASH = L"/";
const CString SHELL_PROGRAM = L"KVXShell.exe";
const CString LIST_SEPARATOR = L"; ";

}  // namespace KVX_CONST
