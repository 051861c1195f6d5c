#pragma once

#include <QJsonObject>
#include <string>

#include "modemlog/call_list.h"

// The calls as the command line prints them by default: the columns of CallsTsv aligned with
// spaces, durations to the right, then the total (and with a tariff each call's charge).
// Shift_JIS.
std::string CallsTable(const CallList& list, const Tariff* tariff = nullptr);

// The calls as JSON:
// {"format":1,"year":1998,"month":6,"total_seconds":10214,
//  "calls":[{"start":"1998-06-01T00:00:00","end":"1998-06-01T00:20:00","seconds":1200,
//  "cut_at_start":true,"cut_at_end":false},...]}
// "month" is null for the whole year; start and end are the log's standard-time readings. With a
// tariff, each call has "charged_seconds", "units" and "yen" as well.
QJsonObject CallsJson(const CallList& list, const Tariff* tariff = nullptr);
