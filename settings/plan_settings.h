#pragma once

#include <string>

#include "period/plan.h"

// The plan lives in a section of its own, "<appName>.Plan" of "<appName>.INI", so that the
// program's own section keeps its seven keys whether a plan is set or not.
std::string PlanSection(const std::string& appName);

// Its five texts as stored, empty where a key is missing, from one reading of the file.
PlanTexts LoadPlan(const std::string& appName);

// Writes, in one replacement of the file, each text that differs from the stored one (a missing
// key reads as empty): a plan never set adds nothing to the file, and a stored text that the user
// left alone keeps its bytes, however it was written. False when it could not be stored, which
// the caller must tell the user.
[[nodiscard]] bool SavePlan(const std::string& appName, const PlanTexts& plan);
