/*
 * Reads the plan options of the command line, lays them over the settings' plan texts and words
 * the resulting figures. TakePlanOption is called for one argument at a time and gathers values in
 * a PlanOptions, checking each as it comes. PlanTextsFor then merges them with the settings, and
 * PlanLines is used at the end, once the figures are known. The order of kFields ties the option
 * table, the texts and the `given` flags together.
 */
#include "app/plan_options.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <string_view>

#include "modemlog/messages.h"
#include "modemlog/year_report.h"
#include "platform/civil_date.h"

namespace {

// "YYYY-MM-DD", a day of the calendar.
std::optional<Today> ReadDay(std::string_view text) {
    // With the length and both dashes fixed, the loops below can read the digits at 0, 5 and 8
    // without further bounds checks.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int values[3] = {};
    const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (size_t k = 0; k < lengths[f]; ++k) {
            const char c = text[starts[f] + k];
            if (c < '0' || c > '9')
                return std::nullopt;
            values[f] = values[f] * 10 + (c - '0');
        }
    }
    // A day of its month is the day the calendar gives back.
    int64_t year, month, day;
    // For 1998-02-30 the calendar gives back 2 March, whose month 3 is not the 2 that was typed,
    // so the day is refused.
    CivilFromDays(DaysFromCivil(values[0], values[1], values[2]), &year, &month, &day);
    if (values[1] < 1 || values[1] > 12 || month != values[1] || day != values[2])
        return std::nullopt;
    return TodayOf(values[0], values[1], values[2]);
}

// The texts in the order of PlanTexts and of PlanOptions::given.
std::string PlanTexts::*const kFields[] = {&PlanTexts::allowance, &PlanTexts::unitSeconds,
                                           &PlanTexts::unitYen, &PlanTexts::baseFee,
                                           &PlanTexts::freeBand};

// Checks a plan text by itself, as ReadPlan judges it among the others.
bool PlanTextReads(size_t field, const std::string& text) {
    // A unit and a price beside the text, so that a price or a base fee is judged too.
    const auto at = [&](size_t f, const char* otherwise) {
        return f == field ? text : std::string(otherwise);
    };
    // For a base fee of "500" this checks an empty allowance, a unit of 1 second at 0 yen, the
    // base fee 500 and no free band. An empty text is refused outright, so "--allowance=" is an
    // error and not a way to clear the setting.
    const PlanTexts alone{at(0, ""), at(1, "1"), at(2, "0"), at(3, ""), at(4, "")};
    return !text.empty() && ReadPlan(alone).outcome.succeeded;
}

struct ValueOption {
    const char* name;
    // A value from 0 up indexes both kFields and PlanOptions::given, so it has to follow their
    // order.
    int field; // of PlanTexts, or -1 for the limit, -2 for the day
    const char* needs;
};
constexpr ValueOption kValueOptions[] = {
    {"--allowance", 0, "a time H:MM"},    {"--unit-seconds", 1, "a number of seconds, at least 1"},
    {"--unit-yen", 2, "a number of yen"}, {"--base-yen", 3, "a number of yen"},
    {"--free", 4, "a band HH:MM-HH:MM"},  {"--limit", -1, "a time H:MM"},
    {"--today", -2, "a day YYYY-MM-DD"},
};

} // namespace

// Returns false only when the argument is no plan option, leaving everything untouched. True with
// a text in `error` means a plan option that failed, so the caller has to pass `error` in empty
// and test it.
bool TakePlanOption(int argc, char** argv, int* i, PlanOptions* options, std::string* error) {
    const std::string_view arg = argv[*i];
    if (arg == "--estimate") {
        options->estimate = true;
        if (options->firstOption.empty())
            options->firstOption = arg;
        return true;
    }
    for (const ValueOption& option : kValueOptions) {
        const std::string_view name = option.name;
        std::string_view value;
        if (arg == name) {
            if (*i + 1 >= argc) {
                *error = "option '" + std::string(name) + "' needs " + option.needs;
                return true;
            }
            // The next argument is taken whatever it looks like: "--limit --estimate" tries
            // "--estimate" as the time. Moving i keeps the caller from reading it again.
            value = argv[++*i];
        } else if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
            // The "=" has to follow the name directly, so "--limits=1:00" matches no entry and is
            // left to the caller.
            value = arg.substr(name.size() + 1);
        } else {
            continue;
        }
        if (options->firstOption.empty())
            options->firstOption = name;
        const std::string text(value);
        bool good = false;
        if (option.field >= 0) {
            good = PlanTextReads(static_cast<size_t>(option.field), text);
            // Stored before `good` is tested; the caller gives up on an error, so a bad text is
            // never merged into the plan.
            options->texts.*kFields[option.field] = text;
            options->given[option.field] = true;
        } else if (option.field == -1) {
            options->limitSeconds = ReadHoursMinutes(text);
            good = options->limitSeconds.has_value();
        } else {
            options->today = ReadDay(value);
            good = options->today.has_value();
        }
        if (!good)
            *error =
                "option '" + std::string(name) + "' needs " + option.needs + ", not '" + text + "'";
        return true;
    }
    return false;
}

PlanTexts PlanTextsFor(const PlanTexts& settings, const PlanOptions& options) {
    PlanTexts texts = settings;
    // Goes by the `given` flags field by field, so "--unit-yen 10" alone changes the price and
    // keeps the unit length from the settings.
    for (size_t f = 0; f < std::size(kFields); ++f) {
        if (options.given[f])
            texts.*kFields[f] = options.texts.*kFields[f];
    }
    return texts;
}

// Each figure that is present adds one line with its own newline, so the result is empty when
// there are none and can follow the total directly.
std::string PlanLines(const PeriodFigures& figures) {
    std::string lines;
    char text[512];
    if (figures.charge) {
        std::snprintf(text, sizeof text, kChargeFormat,
                      DurationText(figures.charge->chargedSeconds).c_str(),
                      static_cast<long long>(figures.charge->units),
                      static_cast<long long>(figures.charge->yen));
        lines += std::string(text) + "\n";
    }
    if (figures.allowanceSeconds) {
        const int64_t allowance = *figures.allowanceSeconds;
        // Using up exactly the allowance is not over it. With 36000 seconds allowed, 36000 used
        // leaves 0, while 37800 used is over by 1800. The branch also keeps both differences from
        // going negative.
        if (figures.seconds > allowance)
            std::snprintf(text, sizeof text, kOverFormat, DurationText(allowance).c_str(),
                          DurationText(figures.seconds - allowance).c_str());
        else
            std::snprintf(text, sizeof text, kShareFormat, DurationText(allowance).c_str(),
                          PercentText(figures.seconds, allowance).c_str(),
                          DurationText(allowance - figures.seconds).c_str());
        lines += std::string(text) + "\n";
    }
    if (figures.estimateSeconds) {
        std::snprintf(text, sizeof text, kEstimateFormat,
                      DurationText(*figures.estimateSeconds).c_str());
        lines += std::string(text) + "\n";
    }
    if (figures.dailyBudgetSeconds) {
        std::snprintf(text, sizeof text, kDailyBudgetFormat,
                      DurationText(*figures.dailyBudgetSeconds).c_str());
        lines += std::string(text) + "\n";
    }
    return lines;
}
