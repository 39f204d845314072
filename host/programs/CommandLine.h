// The command line every program a person runs shares: a CLI11 App named
// after the program, with --help (on the standard output, status 0) and
// --version (the build's version, status 0), and one form for a refused
// line: "PROGRAM: WHY" and a hint on the standard error, status 2.
//
//   std::unique_ptr<CLI::App> app = programs::makeApp("nyxtone-install", kSynopsis);
//   app->add_option("--device", root, "the device root");
//   if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
//       return *status;
//   }
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace programs {

// The status of a refused command line.
inline constexpr int kCommandLineStatus = 2;

// The build's version, one string for every program.
const char* version();

// An App for `program` whose help opens with `synopsis` (the lines that
// start "usage: ") and ends with `footer`; --help and --version are set.
std::unique_ptr<CLI::App> makeApp(const std::string& program, const std::string& synopsis,
                                  const std::string& footer = "");

// "unknown argument "ARG"" for the first argument of the line that the
// parse left over (an option the program does not have, a word where it
// takes none); empty when every argument was taken. makeApp's Apps keep
// what they do not take, so that the refusal names the first such argument
// alone, as it was typed.
std::string unknownArgument(const CLI::App& app);

// Parses `argv` into `app`. Answers nullopt when the program should go on;
// otherwise the status to exit with: 0 after printing the help or the
// version, kCommandLineStatus after refusing the line (refuseCommandLine).
std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv);

// What parsing a line of arguments into an App came to, for a program that
// checks the values itself before it prints or refuses anything.
struct ParsedArguments {
    enum class Outcome { Parsed, Help, Version, Refused };
    Outcome outcome = Outcome::Parsed;
    std::string error; // why, when refused: CLI11's reason or unknownArgument's
};

// Parses `args` (without the program's name) into `app`.
ParsedArguments parseArguments(CLI::App& app, std::span<const std::string_view> args);

// The answer of a program's option parser for a line that needs no values
// checked: `Parsed{options, ""}` with `help` or `version` set, or
// `Parsed{nullopt, error}` for a refusal; nullopt when the line was parsed
// and its values are the parser's to check. `Parsed` holds an optional
// `Options` and an error, `Options` the two flags.
template <class Parsed, class Options>
std::optional<Parsed> answerWithoutValues(const ParsedArguments& line) {
    Options options;
    switch (line.outcome) {
    case ParsedArguments::Outcome::Help:
        options.help = true;
        return Parsed{std::move(options), ""};
    case ParsedArguments::Outcome::Version:
        options.version = true;
        return Parsed{std::move(options), ""};
    case ParsedArguments::Outcome::Refused:
        return Parsed{std::nullopt, line.error};
    case ParsedArguments::Outcome::Parsed:
        break;
    }
    return std::nullopt;
}

// A program's whole parse: its command line made on fresh raw values by
// `make(raw)`, the arguments parsed, --help, --version and the parser's
// refusals answered, and otherwise `finish(raw)`, which checks the values
// and answers the `Parsed`.
template <class Parsed, class Options, class Raw, class Make, class Finish>
Parsed parseCommandLine(std::span<const std::string_view> args, Make make, Finish finish) {
    Raw raw;
    std::unique_ptr<CLI::App> app = make(raw);
    const ParsedArguments line = parseArguments(*app, args);
    if (std::optional<Parsed> answer = answerWithoutValues<Parsed, Options>(line)) {
        return std::move(*answer);
    }
    return finish(raw);
}

// Says "PROGRAM: WHY" and the hint on the standard error and answers
// kCommandLineStatus: for what a program refuses after the parse (options
// that do not go together, a value it checks itself).
int refuseCommandLine(const std::string& program, const std::string& why);

// Sets the process's current device from a program's --device-root: the
// flag's folder, else NYXTONE_DEVICE_ROOT's, else the build's own device
// (left as it is). An empty flag or variable is refused rather than taken
// for "unset", which would quietly run on the build's device instead of the
// one a caller meant to name. Answers false after refusing the line; only a
// program's main calls it.
bool chooseDeviceRoot(const std::string& program, const std::optional<std::string>& flag);

} // namespace programs
