/*
 * Runs one command from the program's arguments and turns its result into output and an exit
 * status. RunCommandLine sets the locale, has Parse fill an Arguments, answers help and version,
 * and checks the rest against kCommands before it loads the settings or a plan. The function in
 * the command's table row then gets all it needs through a Context and hands the result of the log
 * functions to the print helpers. Texts are Shift_JIS inside and PrintText converts them on the
 * way out; usage errors bypass it and must already be in the terminal's encoding.
 */
#include "app/command_line.h"

#include <QJsonDocument>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/call_formats.h"
#include "app/plan_options.h"
#include "app/report_formats.h"
#include "app/terminal_text.h"
#include "modemlog/calculate.h"
#include "modemlog/call_list.h"
#include "modemlog/compaction.h"
#include "modemlog/log_size.h"
#include "modemlog/messages.h"
#include "modemlog/year_report.h"
#include "platform/half_width_digits.h"
#include "platform/module_file_name.h"
#include "platform/sjis_text.h"
#include "settings/plan_settings.h"
#include "settings/settings.h"

namespace {

// The help around the table of commands below, which fills in its list.
constexpr const char* kUsageHead = "Usage: dialtally [--log PATH] COMMAND\n"
                                   "Without arguments, dialtally opens its window.\n"
                                   "\n"
                                   "Commands:\n";

// The exit statuses and the commands named here repeat what the code below does: UsageError
// returns 2, CalcWithPlan 3, and the plan flags in kCommands decide who takes the plan options. A
// change there needs one here and in the Japanese text.
constexpr const char* kUsageTail =
    "\n"
    "Options:\n"
    "  --log PATH   read this log instead of the one in the settings\n"
    "  --help, -h   show this help\n"
    "  --version, -V  show the version\n"
    "  --           end the options: what follows is the command and its operands\n"
    "\n"
    "Plan options (calc, report, calls), each in place of the settings' for this run:\n"
    "  --allowance H:MM              the time allowed per period\n"
    "  --unit-seconds N --unit-yen N a charge of N yen per started unit of N seconds\n"
    "  --base-yen N                  a base fee per period\n"
    "  --free HH:MM-HH:MM            a daily band whose seconds are not charged\n"
    "  --today YYYY-MM-DD            the day the estimate is reckoned from (calc, report)\n"
    "  --limit H:MM [--estimate]     calc: exit 3 when the total (or the estimate) is over it\n"
    "\n"
    "Exit status: 0 on success, 1 when the command failed, 2 for a usage error,\n"
    "3 when calc's total is over its --limit.\n";

// The constant is converted to Shift_JIS at compile time, so Usage can join it to the table's
// Japanese texts and print the whole through PrintText.
constexpr const char* kUsageHeadJapanese =
    SjisText<u8"使い方: dialtally [--log パス] コマンド\n"
             u8"引数がなければ、dialtally はウィンドウを開きます。\n"
             u8"\n"
             u8"コマンド:\n">;

// Nothing compares this with kUsageTail, so an option added to one has to be added to the other by
// hand.
constexpr const char* kUsageTailJapanese =
    SjisText<u8"\n"
             u8"オプション:\n"
             u8"  --log パス   設定のログの代わりにこのログを読む\n"
             u8"  --help, -h   このヘルプを表示する\n"
             u8"  --version, -V  バージョンを表示する\n"
             u8"  --           オプションの終わり: 後はコマンドとその引数\n"
             u8"\n"
             u8"料金プランのオプション (calc、report、calls)、この回に限り設定の代わりになる:\n"
             u8"  --allowance H:MM              期間ごとに使える時間\n"
             u8"  --unit-seconds N --unit-yen N 始まった N 秒の単位ごとに N 円の料金\n"
             u8"  --base-yen N                  期間ごとの基本料金\n"
             u8"  --free HH:MM-HH:MM            料金のかからない毎日の時間帯\n"
             u8"  --today YYYY-MM-DD            見込みを数える日 (calc、report)\n"
             u8"  --limit H:MM [--estimate]     calc: 合計 (または見込み) が超えれば 3 で終わる\n"
             u8"\n"
             u8"終了ステータス: 成功は 0、コマンドの失敗は 1、使い方の誤りは 2、\n"
             u8"calc の合計が --limit を超えたときは 3。\n">;

enum class ReportFormat { Table, Tsv, Json };

// Filled by Parse and only read afterwards. The command keeps the bytes as typed, since it is
// compared with the ASCII names of the table and echoed in usage errors.
struct Arguments {
    std::string command;
    std::vector<std::string> operands; // Shift_JIS
    // Set only after the path has been converted and found not empty, so a true value means that
    // `log` replaces the settings' file.
    bool haveLog = false;
    std::string log; // Shift_JIS
    ReportFormat format = ReportFormat::Table;
    std::string formatOption; // as given, for the usage error of a command without formats
    bool help = false;
    bool version = false;
    PlanOptions plan;
};

// Writes the text without conversion, so a caller that quotes a Shift_JIS operand has to pass it
// through ToTerminal first, as CheckOperands does.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "dialtally: %s\nTry 'dialtally --help' for more information.\n",
                 what.c_str());
    return 2;
}

// Ends every command's output: a failed write to standard output is a failed command.
int Finish(int status) {
    // Output is buffered, so a full disk may show only at the flush, while ferror also remembers a
    // write that failed earlier. Either one replaces the given status: calc's 3 becomes 1 when its
    // output was lost.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "dialtally: cannot write to standard output\n");
        return 1;
    }
    return status;
}

// The result of the write is not looked at here; for standard output the stream's error flag keeps
// it until Finish.
void PrintText(FILE* stream, const std::string& sjis) {
    const std::string text = ToTerminal(sjis);
    std::fwrite(text.data(), 1, text.size(), stream);
}

// JSON is UTF-8 whatever the terminal's encoding, so its bytes go out as they are, one document
// on one line.
void PrintJson(const QJsonObject& json) {
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
}

// A failure's message on standard error is the window's, named after the program as other
// tools' errors are, with what the system said of it where it said something.
int Show(const Outcome& outcome) {
    // Only the success text goes to standard output, so a script that captures it gets nothing
    // from a failed command.
    if (outcome.succeeded) {
        PrintText(stdout, outcome.text + "\n");
        return Finish(0);
    }
    PrintText(stderr, "dialtally: " + outcome.text);
    // An error of 0 means there is no system error to add. Otherwise the line reads like
    // "dialtally: message (file: No such file or directory)", with strerror's text written as it
    // is and only the parts around it converted.
    if (outcome.error != 0) {
        PrintText(stderr, " (" + outcome.errorFile + ": ");
        std::fputs(std::strerror(outcome.error), stderr);
        std::fputs(")", stderr);
    }
    std::fputs("\n", stderr);
    return Finish(1);
}

// "-x" and "--x" are options, while "-5", a lone "-" and an empty argument are not.
bool LooksLikeOption(std::string_view arg) {
    // A negative year is an operand.
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// The parse's usage error, or empty.
std::string Parse(int argc, char** argv, Arguments* args) {
    // Walks the arguments once and stops at the first error. Options may stand before, between or
    // after the command and its operands, because only what is no option counts towards those.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view value;
        bool isValue = false;
        if (optionsEnded) {
            // Tested before all the options, so after "--" even "--json" is taken as the command
            // or an operand.
            isValue = true;
        } else if (arg == "--") {
            // isValue stays false, which keeps the "--" itself out of the command and operands.
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            args->help = true;
        } else if (arg == "--version" || arg == "-V") {
            args->version = true;
        } else if (arg == "--log" || arg.starts_with("--log=")) {
            if (arg == "--log") {
                if (i + 1 >= argc)
                    return "option '--log' needs a path";
                // Moves the loop's own index, so the path is not read again as an argument.
                value = argv[++i];
            } else {
                // Skips the six characters of "--log=".
                value = arg.substr(6);
            }
            if (!FromTerminal(value, &args->log))
                return "the path of '--log' is not a text of this locale";
            // Tested after the conversion, so this catches both "--log=" and an empty argument
            // after "--log".
            if (args->log.empty())
                return "option '--log' needs a path";
            args->haveLog = true;
        } else if (arg == "--tsv" || arg == "--json") {
            // The same format given twice is accepted; only "--tsv" together with "--json" is
            // refused, in either order.
            if (!args->formatOption.empty() && args->formatOption != arg)
                return "options '" + args->formatOption + "' and '" + std::string(arg) +
                       "' exclude each other";
            args->formatOption = arg;
            args->format = arg == "--tsv" ? ReportFormat::Tsv : ReportFormat::Json;
        } else if (std::string error; TakePlanOption(argc, argv, &i, &args->plan, &error)) {
            // TakePlanOption also returns true for a plan option with a bad or missing value, so
            // the error text has to be looked at. It has already moved i past a value that stood
            // in an argument of its own.
            if (!error.empty())
                return error;
        } else if (LooksLikeOption(arg)) {
            return "unknown option '" + std::string(arg) + "'";
        } else {
            isValue = true;
        }
        if (!isValue)
            continue;
        // The first value is the command and each later one an operand, so "calc 1998 6" gives the
        // command "calc" and the operands "1998" and "6".
        if (args->command.empty()) {
            args->command = arg;
            continue;
        }
        std::string operand;
        if (!FromTerminal(arg, &operand))
            return "argument '" + std::string(arg) + "' is not a text of this locale";
        // A year or a month, taken as the dialog's edits take them.
        args->operands.push_back(HalfWidthDigits(operand));
    }
    return {};
}

// The operand count a command takes, or the usage error.
std::string CheckOperands(const Arguments& args, size_t least, size_t most, const char* shape) {
    // With `most` at 2, the operands 1998, 6 and 7 are refused by naming operands[2], the first
    // one too many. That operand is Shift_JIS by now and is converted back for the message.
    if (args.operands.size() < least)
        return "'" + args.command + "' needs " + shape;
    if (args.operands.size() > most)
        return "unexpected argument '" + ToTerminal(args.operands[most]) + "' after '" +
               args.command + "'";
    return {};
}

int Report(const std::string& log, const std::string& year, const PeriodRules& rules,
           ReportFormat format) {
    // The outcome is tested before the format is chosen, so a failure is a plain message on
    // standard error even with --json.
    const YearReport report = ReportYear(log, year, rules);
    if (!report.outcome.succeeded)
        return Show(report.outcome);
    switch (format) {
    case ReportFormat::Table:
        PrintText(stdout, ReportTable(report));
        break;
    case ReportFormat::Tsv:
        PrintText(stdout, ReportTsv(report));
        break;
    case ReportFormat::Json:
        PrintJson(ReportJson(report));
        break;
    }
    return Finish(0);
}

int Calls(const std::string& log, const std::vector<std::string>& operands,
          const PeriodRules& rules, const Plan& plan, ReportFormat format) {
    // Null stands for no tariff and leaves the charge columns out. The pointer leads into the
    // caller's plan, which has to live until the output is written.
    const Tariff* tariff = plan.tariff ? &*plan.tariff : nullptr;
    // operands[0] exists because the table asks for at least one operand. An empty month asks for
    // the whole year.
    const CallList list =
        ListCalls(log, operands[0], operands.size() > 1 ? operands[1] : std::string(), rules);
    if (!list.outcome.succeeded)
        return Show(list.outcome);
    switch (format) {
    case ReportFormat::Table:
        PrintText(stdout, CallsTable(list, tariff));
        break;
    case ReportFormat::Tsv:
        PrintText(stdout, CallsTsv(list.calls, tariff));
        break;
    case ReportFormat::Json:
        PrintJson(CallsJson(list, tariff));
        break;
    }
    return Finish(0);
}

// Calculate's result with the plan's figures; exit 3 when the total, or with --estimate the
// estimate, is over the limit.
int CalcWithPlan(const std::string& log, const std::vector<std::string>& operands,
                 const PeriodRules& rules, const Plan& plan, const PlanOptions& options) {
    const CallList list =
        ListCalls(log, operands[0], operands.size() > 1 ? operands[1] : std::string(), rules);
    if (!list.outcome.succeeded)
        return Show(list.outcome);
    // A list with month 0 is the whole year's, so the plan is figured for 12 periods instead of 1.
    // The day given with --today comes before the clock's.
    PeriodFigures figures = FigurePeriod(list.calls, list.seconds, plan, list.month ? 1 : 12,
                                         options.today ? options.today : ClockToday());
    // Falls back to the total when --estimate was given but there is no estimate for the period.
    const int64_t compared =
        options.estimate && figures.estimateSeconds ? *figures.estimateSeconds : figures.seconds;
    // With --limit alone nothing asked for a forecast, so PlanLines must not find these two
    // figures and print them.
    if (plan.empty() && !options.estimate) {
        figures.estimateSeconds.reset();
        figures.dailyBudgetSeconds.reset();
    }
    PrintText(stdout, TotalText(list.total) + "\n" + PlanLines(figures));
    // Only more than the limit counts: with a limit of 10:00, or 36000 seconds, a total of 36000
    // exits with 0 and one of 36001 with 3.
    return Finish(options.limitSeconds && compared > *options.limitSeconds ? 3 : 0);
}

int ReportWithPlan(const std::string& log, const std::string& year, const PeriodRules& rules,
                   const Plan& plan, const PlanOptions& options, ReportFormat format) {
    const YearCalls calls = ListYearCalls(log, year, rules);
    if (!calls.report.outcome.succeeded)
        return Show(calls.report.outcome);
    // Read once before the loop, so all rows are reckoned from the same day even if midnight
    // passes meanwhile.
    const std::optional<Today> today = options.today ? options.today : ClockToday();
    std::vector<PeriodFigures> figures;
    // calls.calls runs parallel to the report's rows, and figures gets one entry for each row in
    // the same order, which is how the formats match them up. A row with month 0 is the year's and
    // counts 12 periods; a row that was not totaled gets no day.
    for (size_t r = 0; r < calls.report.rows.size(); ++r) {
        const ReportRow& row = calls.report.rows[r];
        figures.push_back(FigurePeriod(calls.calls[r], PeriodTimeValues(row.period), plan,
                                       row.month ? 1 : 12, row.totaled ? today : std::nullopt));
    }
    switch (format) {
    case ReportFormat::Table:
        PrintText(stdout, ReportTable(calls.report, &figures));
        break;
    case ReportFormat::Tsv:
        PrintText(stdout, ReportPlanTsv(calls.report, figures));
        break;
    case ReportFormat::Json:
        PrintJson(ReportJson(calls.report, &figures));
        break;
    }
    return Finish(0);
}

int Size(const std::string& log) {
    // The window shows "---" for a log it cannot open; here that is a failed command, which
    // prints nothing on standard output.
    const std::optional<int64_t> kilobytes = LogSizeKilobytes(log);
    // Borrows the message shown for a missing log, so Show prints it and returns 1.
    if (!kilobytes)
        return Show(Failure(kLogNotFound, MB_ICONSTOP, Focus::LogFile));
    std::printf("%lldKB\n", static_cast<long long>(*kilobytes));
    return Finish(0);
}

// What a command runs with.
struct Context {
    // All four refer to objects owned by RunCommandLine, so a Context must not be kept after the
    // command returns.
    const Arguments& args;
    const std::string& log;
    const Settings& settings;
    const Plan& plan;
};

int RunCalc(const Context& c) {
    // A limit needs the figures even without a plan, since Calculate yields only an Outcome to
    // show and no seconds to compare.
    if (!c.plan.empty() || c.args.plan.limitGiven())
        return CalcWithPlan(c.log, c.args.operands, c.settings.rules, c.plan, c.args.plan);
    const std::vector<std::string>& operands = c.args.operands;
    return Show(Calculate(c.log, operands[0], operands.size() > 1 ? operands[1] : std::string(),
                          c.settings.rules));
}

int RunReport(const Context& c) {
    // An empty plan takes the plain report, whose formats are called without any plan figures.
    if (!c.plan.empty())
        return ReportWithPlan(c.log, c.args.operands[0], c.settings.rules, c.plan, c.args.plan,
                              c.args.format);
    return Report(c.log, c.args.operands[0], c.settings.rules, c.args.format);
}

int RunCalls(const Context& c) {
    // There is no separate path for a plan here: Calls uses only its tariff, and none is passed on
    // as null.
    return Calls(c.log, c.args.operands, c.settings.rules, c.plan, c.args.format);
}

int RunCompact(const Context& c) {
    return Show(CompactLog(c.log));
}

int RunSize(const Context& c) {
    return Size(c.log);
}

// Each command once: the help, the checks of its arguments and the dispatch come from here.
struct Command {
    const char* name;
    const char* operands;         // as the help spells them
    const char* operandsJapanese; // Shift_JIS
    size_t least, most;           // operands taken
    const char* needs;            // what a usage error says is missing
    bool formats;                 // takes --tsv and --json
    bool plan;                    // takes the plan's options, and reads the plan
    const char* summary;
    const char* summaryJapanese; // Shift_JIS
    // Called only after CheckArguments has accepted the operands and options, so the functions
    // index their operands without testing the count.
    int (*run)(const Context&);
};

// A new command needs a row here and its function. CheckPlanOptions also compares with the names
// "calc" and "calls", so renaming one of those has to be done there too.
constexpr Command kCommands[] = {
    {"calc", "YEAR [MONTH]", SjisText<u8"年 [月]">, 1, 2, "a YEAR and an optional MONTH", false,
     true, "the connection time of the month, or of the whole year",
     SjisText<u8"月の接続時間、月がなければ年間の接続時間">, RunCalc},
    {"report", "YEAR", SjisText<u8"年">, 1, 1, "a YEAR", true, true,
     "every month's period and total, then the whole year's",
     SjisText<u8"各月の計算期間と接続時間、そして年間の接続時間">, RunReport},
    {"calls", "YEAR [MONTH]", SjisText<u8"年 [月]">, 1, 2, "a YEAR and an optional MONTH", true,
     true, "each call of the month, or of the whole year, and its time",
     SjisText<u8"月の、月がなければ年間の、各接続とその時間">, RunCalls},
    {"compact", "", "", 0, 0, "", false, false,
     "reduce the log to its connection and session lines",
     SjisText<u8"ログを接続とセッションの行だけに圧縮する">, RunCompact},
    {"size", "", "", 0, 0, "", false, false, "the log's size in kilobytes",
     SjisText<u8"ログのサイズ (キロバイト)">, RunSize},
};

// Points into the constant table, so the result stays valid for the whole run; null means that no
// command has this name, which is matched exactly and in lower case.
const Command* FindCommand(const std::string& name) {
    for (const Command& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// The names of the commands for which `takes` holds, as a usage error lists them.
std::string CommandsThat(bool Command::*takes) {
    std::string names;
    std::vector<const char*> found;
    for (const Command& command : kCommands) {
        if (command.*takes)
            found.push_back(command.name);
    }
    // The separator closes the previous quote and opens the next. For the plan flag this gives
    // 'calc', 'report' and 'calls'; for the formats flag, 'report' and 'calls'. The last quote is
    // added at the return.
    for (size_t i = 0; i < found.size(); ++i)
        names += (i == 0                  ? "'"
                  : i + 1 == found.size() ? "' and '"
                                          : "', '") +
                 std::string(found[i]);
    return names + "'";
}

// The help, its commands listed from the table; a line's summary starts in the 31st column, which
// a Shift_JIS byte count gives, its double-byte characters being two columns wide.
std::string Usage(bool japanese) {
    constexpr size_t kSummaryColumn = 30;
    std::string usage = japanese ? kUsageHeadJapanese : kUsageHead;
    for (const Command& command : kCommands) {
        std::string line = std::string("  ") + command.name;
        const char* operands = japanese ? command.operandsJapanese : command.operands;
        if (*operands)
            line += std::string(" ") + operands;
        if (command.formats)
            line += " [--tsv|--json]";
        // "  calc YEAR [MONTH]" is 19 bytes and gets 11 blanks. "  calls YEAR [MONTH]
        // [--tsv|--json]" is 35, so its summary moves to a line of its own. A line of exactly 30
        // moves as well, or the summary would touch it.
        line += line.size() < kSummaryColumn ? std::string(kSummaryColumn - line.size(), ' ')
                                             : "\n" + std::string(kSummaryColumn, ' ');
        usage += line + (japanese ? command.summaryJapanese : command.summary) + "\n";
    }
    return usage + (japanese ? kUsageTailJapanese : kUsageTail);
}

std::string CheckPlanOptions(const Arguments& args, const Command& command) {
    const PlanOptions& plan = args.plan;
    // TakePlanOption records the first plan option it meets, so an empty name means there was none
    // and nothing to check.
    if (plan.firstOption.empty())
        return {};
    // Comes first so that "size --limit 1:00" lists the commands that take a plan, not the
    // narrower rule for calc.
    if (!command.plan)
        return "option '" + plan.firstOption + "' is for " + CommandsThat(&Command::plan) + " only";
    if ((plan.limitGiven() || plan.estimate) && args.command != "calc")
        return std::string("option '") + (plan.limitGiven() ? "--limit" : "--estimate") +
               "' is for 'calc' only";
    // Reached only for calc, or without --estimate: "report --estimate" has already been refused
    // above as an option of another command.
    if (plan.estimate && !plan.limitGiven())
        return "option '--estimate' needs '--limit'";
    // The table's plan flag is true for calls because of the tariff, so this one option has to be
    // refused separately.
    if (plan.today && args.command == "calls")
        return "option '--today' is for 'calc' and 'report' only";
    return {};
}

// Returns the first error found, in the order command, operand count, format option, plan options.
// An empty result also promises that FindCommand finds the command, which RunCommandLine relies
// on.
std::string CheckArguments(const Arguments& args) {
    if (args.command.empty())
        return "a command is missing";
    const Command* command = FindCommand(args.command);
    if (!command)
        return "unknown command '" + args.command + "'";
    std::string error = CheckOperands(args, command->least, command->most, command->needs);
    if (error.empty() && !args.formatOption.empty() && !command->formats)
        error = "option '" + args.formatOption + "' is for " + CommandsThat(&Command::formats) +
                " only";
    if (error.empty())
        error = CheckPlanOptions(args, *command);
    return error;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    // Has to come before Parse, which converts arguments from the terminal's encoding.
    UseTerminalLocale();
    Arguments args;
    if (const std::string error = Parse(argc, argv, &args); !error.empty())
        return UsageError(error);
    // Answered before CheckArguments, so neither "--help" alone nor "calc --help" needs to be a
    // complete command. An error in Parse still comes first, and help wins over version.
    if (args.help) {
        const bool japanese = MessagesAreJapanese();
        // Only the Japanese help needs converting from Shift_JIS; the English one is plain ASCII
        // and goes out unchanged.
        PrintText(stdout, japanese ? Usage(true) : std::string());
        if (!japanese)
            std::fputs(Usage(false).c_str(), stdout);
        return Finish(0);
    }
    if (args.version) {
        std::printf("dialtally %s\n", DIALTALLY_VERSION);
        return Finish(0);
    }
    if (const std::string error = CheckArguments(args); !error.empty())
        return UsageError(error);

    // The settings are named after the program, as the window's are, without the window's object.
    const std::string appName = AppNameFromModulePath(GetModuleFileNameA());
    const Settings settings = LoadSettings(appName);
    // A path from --log holds for this run alone and leaves the loaded settings as they are.
    const std::string log = args.haveLog ? args.log : settings.logFile;
    // Not null, since CheckArguments has already looked this name up.
    const Command& command = *FindCommand(args.command);
    Plan plan;
    // compact and size skip this, so a plan text in the settings that cannot be read does not stop
    // them.
    if (command.plan) {
        // A plan text that cannot be read is reported, not taken for no plan.
        const PlanCheck check = ReadPlan(PlanTextsFor(LoadPlan(appName), args.plan));
        // Each option's text was judged alone during parsing; here the merged texts are judged
        // together, and a failure is the command's, with status 1 and not 2.
        if (!check.outcome.succeeded)
            return Show(check.outcome);
        plan = check.plan;
    }
    return command.run(Context{args, log, settings, plan});
}
