/*
 * Gives numbers to the dialogs, strings, menu commands and controls, so that templates and the
 * code working with them name the same thing. Control ids are grouped by dialog, and the report,
 * the calls and the plan each start at a hundred of their own.
 */
#pragma once

#include "framework/win_types.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDD_MAIN = 102;
// An icon control names its icon by decimal text, so a template that spells out "128" does not
// follow a change here.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDD_OPTION = 130;
inline constexpr UINT IDD_REPORT = 131;
inline constexpr UINT IDS_REPORT = 132;
inline constexpr UINT IDD_PLAN = 133;
inline constexpr UINT IDS_PLAN = 134;
inline constexpr UINT IDD_CALLS = 135;

// The low four bits are clear, as a command in a system menu needs: Windows uses those bits of
// WM_SYSCOMMAND itself.
inline constexpr UINT IDM_ABOUTBOX = 0x0010;
inline constexpr UINT IDM_REPORT = 0x0030;
inline constexpr UINT IDM_PLAN = 0x0040;

inline constexpr int IDC_STATIC = -1;

// The main dialog.
inline constexpr int IDC_LOGFILE = 1000;
inline constexpr int IDC_BROWSE = 1001;
inline constexpr int IDC_YEAR = 1003;
inline constexpr int IDC_MONTH = 1004;
inline constexpr int IDC_CALC = 1006;
inline constexpr int IDC_OPTION = 1007;
// The option dialog's IDC_START_PREV is 1008 too. An id is looked up among one window's controls,
// so it has to be unique only within its dialog.
inline constexpr int IDC_COMPRESS = 1008;
inline constexpr int IDC_PERIOD = 1015;
inline constexpr int IDC_LOGSIZE = 1017;

// The option dialog.
inline constexpr int IDC_START_PREV = 1008;
inline constexpr int IDC_START_CUR = 1009;
inline constexpr int IDC_START_NEXT = 1010;
inline constexpr int IDC_START_FIRST = 1011;
inline constexpr int IDC_START_LAST = 1012;
inline constexpr int IDC_START_SPEC = 1013;
inline constexpr int IDC_START_DAY = 1014;
// Each end id is its start counterpart plus 14: 1008 and 1022, up to 1014 and 1028.
inline constexpr int IDC_END_PREV = 1022;
inline constexpr int IDC_END_CUR = 1023;
inline constexpr int IDC_END_NEXT = 1024;
inline constexpr int IDC_END_FIRST = 1025;
inline constexpr int IDC_END_LAST = 1026;
inline constexpr int IDC_END_SPEC = 1027;
inline constexpr int IDC_END_DAY = 1028;

// The year's report.
inline constexpr int IDC_REPORT_YEAR = 1100;
inline constexpr int IDC_REPORT_TABLE = 1101;
inline constexpr int IDC_REPORT_PREV = 1102;
inline constexpr int IDC_REPORT_NEXT = 1103;
inline constexpr int IDC_REPORT_COPY = 1104;
inline constexpr int IDC_REPORT_PLAN = 1105;

// The calls of a period.
inline constexpr int IDC_CALLS_TITLE = 1200;
inline constexpr int IDC_CALLS_DAYS = 1201;
inline constexpr int IDC_CALLS_TABLE = 1202;
inline constexpr int IDC_CALLS_COPY = 1203;

// The plan.
inline constexpr int IDC_PLAN_ALLOWANCE = 1300;
inline constexpr int IDC_PLAN_UNIT_SECONDS = 1301;
inline constexpr int IDC_PLAN_UNIT_YEN = 1302;
inline constexpr int IDC_PLAN_BASE_FEE = 1303;
inline constexpr int IDC_PLAN_FREE_BAND = 1304;
