// The command line of quorvex-sfx as tables: one row per command, one row
// per option, so that a command or an option is added as a row and its
// parsing, its help and its usage errors follow from it.
#pragma once

struct ParsedCommand;
struct CommandTable;

struct OptionRow {
  const char* longName;   // "--force"; every option has one
  const char* shortName;  // "-o", or null
  const char* valueName;  // "OUT.exe" for an option that takes a value; null for a flag
  const char* help;       // one line for COMMAND --help
};

struct CommandRow {
  const char* name;      // "make"
  const char* operands;  // "ARCHIVE", as the usage line shows them
  const char* operandName;  // one operand as an error names it: "archive"
  int minOperands;
  int maxOperands;  // kAnyCount for no limit
  const OptionRow* options;
  int optionCount;
  const char* help;  // what the command does, for COMMAND --help
  int (*Run)(const ParsedCommand& parsed);
};

const int kAnyCount = -1;
const int kMostOptions = 24;

struct ParsedCommand {
  const CommandTable* table;
  const CommandRow* command;
  // Per row of command->options: the value given, "" for a flag given, null
  // when the option is absent.
  const char* values[kMostOptions];
  const char* const* operands;
  int operandCount;
};

// The value of the option named `longName` ("--method"), "" for a flag
// given, or null when it was not given.
const char* OptionValue(const ParsedCommand& parsed, const char* longName);
bool HasOption(const ParsedCommand& parsed, const char* longName);

struct CommandTable {
  const char* program;  // "quorvex-sfx"
  const CommandRow* commands;
  int commandCount;
  const char* exitStatuses;  // the closing paragraph of every help text
  void (*PrintVersion)();
};

// Parses argv (argv[0] the program) and runs the command. "help", "--help"
// and "-h" print the help of all commands, "help COMMAND" and "COMMAND
// --help" one command's, "--version" and "-V" the version: each exits 0. A
// usage error prints one line naming what is wrong, the usage of the
// command and where its help is, and returns kUsageError.
int RunCommandLine(const CommandTable& table, int argc, char** argv);

const int kUsageError = 2;

// A usage error a command finds in what was parsed (a value it does not
// take, an option it needs): as the parser's own, the one line naming the
// piece, the command's usage and where its help is; returns kUsageError.
int ReportUsageError(const ParsedCommand& parsed, const char* problem);
