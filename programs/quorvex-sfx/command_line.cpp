/*
 * Parses a command line against a table of commands and runs the command it names. RunCommandLine
 * answers version and help requests itself, then hands any other known command to RunCommand,
 * which sorts the arguments into operands and option values, checks them and calls the row's Run.
 * Values lie in ParsedCommand under the index of their option's row, so the lookups at the end
 * work only with the table that was parsed. Mistakes in the arguments go through UsageError, whose
 * result becomes the exit status.
 */
#include "command_line.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A null `other` matches nothing, so optional table entries can be passed as they are; `text` must
// not be null.
bool Same(const char* text, const char* other) { return other != nullptr && strcmp(text, other) == 0; }

bool AsksForHelp(const char* argument) { return Same(argument, "--help") || Same(argument, "-h"); }

bool AsksForVersion(const char* argument) { return Same(argument, "--version") || Same(argument, "-V"); }

// "[-o OUT.exe]" or "[--force]": how an option shows in a usage line.
std::string OptionSynopsis(const OptionRow& option) {
  std::string text = "[";
  text += option.shortName != nullptr ? option.shortName : option.longName;
  if (option.valueName != nullptr) {
    text += ' ';
    text += option.valueName;
  }
  return text + "]";
}

std::string UsageLine(const CommandTable& table, const CommandRow& command) {
  std::string line = std::string(table.program) + " " + command.name + " " + command.operands;
  for (int i = 0; i < command.optionCount; ++i) line += " " + OptionSynopsis(command.options[i]);
  return line;
}

void PrintCommandHelp(const CommandTable& table, const CommandRow& command) {
  printf("usage: %s\n\n%s", UsageLine(table, command).c_str(), command.help);
  if (command.optionCount > 0) printf("\noptions:\n");
  for (int i = 0; i < command.optionCount; ++i) {
    const OptionRow& option = command.options[i];
    // Four spaces take the place of "-o, ", so long names line up whether or not there is a short
    // one.
    std::string names = option.shortName != nullptr ? std::string(option.shortName) + ", " : std::string("    ");
    names += option.longName;
    if (option.valueName != nullptr) names += std::string(" ") + option.valueName;
    printf("  %-24s %s\n", names.c_str(), option.help);
  }
  printf("  %-24s %s\n", "-h, --help", "this help");
  printf("\n%s", table.exitStatuses);
}

void PrintAllHelp(const CommandTable& table) {
  for (int i = 0; i < table.commandCount; ++i)
    printf("%s %s\n", i == 0 ? "usage:" : "      ", UsageLine(table, table.commands[i]).c_str());
  printf("       %s --version\n\n", table.program);
  for (int i = 0; i < table.commandCount; ++i) printf("%s\n", table.commands[i].help);
  printf("'%s COMMAND --help' tells more of each command.\n\n%s", table.program, table.exitStatuses);
}

const CommandRow* FindCommand(const CommandTable& table, const char* name) {
  for (int i = 0; i < table.commandCount; ++i)
    if (Same(name, table.commands[i].name)) return &table.commands[i];
  return nullptr;
}

// The one line that says what is wrong, then where to read on.
int UsageError(const CommandTable& table, const CommandRow* command, const std::string& problem) {
  // Without a command the hint lists the command names; with one it shows that command's own usage
  // line.
  if (command == nullptr) {
    fprintf(stderr, "%s: %s\n", table.program, problem.c_str());
    fprintf(stderr, "usage: %s COMMAND ...   (commands:", table.program);
    for (int i = 0; i < table.commandCount; ++i) fprintf(stderr, " %s", table.commands[i].name);
    fprintf(stderr, ")\nTry '%s --help'.\n", table.program);
  } else {
    fprintf(stderr, "%s %s: %s\n", table.program, command->name, problem.c_str());
    fprintf(stderr, "usage: %s\nTry '%s %s --help'.\n", UsageLine(table, *command).c_str(), table.program,
            command->name);
  }
  return kUsageError;
}

// The row `argument` names: "--long", "--long=VALUE", "-s" or "-sVALUE";
// `attached` is the value written into the argument itself, or null.
const OptionRow* MatchOption(const CommandRow& command, const char* argument, const char** attached) {
  *attached = nullptr;
  for (int i = 0; i < command.optionCount; ++i) {
    const OptionRow& option = command.options[i];
    size_t length = strlen(option.longName);
    // A matching prefix is not enough: for "--force", the argument "--forced" fails both tests
    // below and the search goes on. "--force=x" matches only if the option takes a value.
    if (strncmp(argument, option.longName, length) == 0) {
      if (argument[length] == 0) return &option;
      if (argument[length] == '=' && option.valueName != nullptr) {
        *attached = argument + length + 1;
        return &option;
      }
    }
    if (option.shortName == nullptr) continue;
    length = strlen(option.shortName);
    if (strncmp(argument, option.shortName, length) != 0) continue;
    if (argument[length] == 0) return &option;
    // Whatever follows the short name is the value, so "-oOUT.exe" gives "OUT.exe". Flags can't be
    // bundled: with further characters behind it, a flag's short name doesn't match.
    if (option.valueName != nullptr) {
      *attached = argument + length;
      return &option;
    }
  }
  return nullptr;
}

// How an option is named in an error: as the user wrote it.
std::string Named(const OptionRow& option, const char* written) {
  if (option.shortName != nullptr && strncmp(written, option.shortName, strlen(option.shortName)) == 0 &&
      strncmp(written, "--", 2) != 0)
    return option.shortName;
  return option.longName;
}

int RunCommand(const CommandTable& table, const CommandRow& command, int argc, char** argv) {
  // Zeroing leaves each value null, which stands for "not given" in the test for repeats and in
  // OptionValue.
  ParsedCommand parsed = {};
  parsed.table = &table;
  parsed.command = &command;
  std::vector<const char*> operands;
  bool optionsEnded = false;
  // Starts behind the program and the command name.
  for (int i = 2; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone "-" counts as an operand, and so does everything after "--".
    bool looksLikeOption = !optionsEnded && argument[0] == '-' && argument[1] != 0;
    if (!looksLikeOption) {
      operands.push_back(argument);
      continue;
    }
    if (Same(argument, "--")) {
      optionsEnded = true;
      continue;
    }
    // Help ends the parse at once, before operands are counted, but a mistake further left is
    // reported first.
    if (AsksForHelp(argument)) {
      PrintCommandHelp(table, command);
      return 0;
    }
    const char* value;
    const OptionRow* option = MatchOption(command, argument, &value);
    if (option == nullptr) return UsageError(table, &command, std::string("unknown option ") + argument);
    // The row's place in the command's table is also its index in `values`.
    int row = static_cast<int>(option - command.options);
    std::string name = Named(*option, argument);
    if (option->valueName == nullptr) {
      // Any non-null text marks a flag as given, so repeating a flag changes nothing.
      parsed.values[row] = "";
      continue;
    }
    if (value == nullptr) {
      if (i + 1 >= argc)
        return UsageError(table, &command, name + " needs a value (" + option->valueName + ")");
      value = argv[++i];
      // A separate value may not look like an option, which catches "-o --force" with the file
      // name left out. A lone "-" passes, and a value that does start with a dash can be attached,
      // as in "--out=-x".
      if (value[0] == '-' && value[1] != 0)
        return UsageError(table, &command,
                          name + " needs a value (" + option->valueName + "), not the option " + value);
    }
    // Catches an attached value with nothing after the equals sign as well as an empty separate
    // argument.
    if (value[0] == 0) return UsageError(table, &command, name + " needs a value (" + option->valueName + ")");
    if (parsed.values[row] != nullptr) return UsageError(table, &command, name + " is given twice");
    parsed.values[row] = value;
  }
  int count = static_cast<int>(operands.size());
  if (count < command.minOperands)
    return UsageError(table, &command, std::string("no ") + command.operandName + " given");
  // With at most one operand allowed and "a b" given, operands[1] is "b", the first one too many.
  if (command.maxOperands != kAnyCount && count > command.maxOperands)
    return UsageError(table, &command,
                      std::string("one ") + command.operandName + " only: " + operands[command.maxOperands] +
                          " is one too many");
  // The closing null comes after the count was taken, so operandCount leaves it out. It must
  // precede data(), since growing the vector may move its storage. The list lives only until Run
  // returns.
  operands.push_back(nullptr);
  parsed.operands = operands.data();
  parsed.operandCount = count;
  return command.Run(parsed);
}

}  // namespace

// Null means the option was not given, or that the command's table has no such long name.
const char* OptionValue(const ParsedCommand& parsed, const char* longName) {
  for (int i = 0; i < parsed.command->optionCount; ++i)
    if (Same(longName, parsed.command->options[i].longName)) return parsed.values[i];
  return nullptr;
}

bool HasOption(const ParsedCommand& parsed, const char* longName) { return OptionValue(parsed, longName) != nullptr; }

int ReportUsageError(const ParsedCommand& parsed, const char* problem) {
  return UsageError(*parsed.table, parsed.command, problem);
}

int RunCommandLine(const CommandTable& table, int argc, char** argv) {
  if (argc < 2) return UsageError(table, nullptr, "no command given");
  const char* first = argv[1];
  if (AsksForVersion(first)) {
    table.PrintVersion();
    return 0;
  }
  if (AsksForHelp(first) || (Same(first, "help") && argc == 2)) {
    PrintAllHelp(table);
    return 0;
  }
  // The bare "help" was answered above, so argv[2] exists here.
  if (Same(first, "help")) {
    const CommandRow* command = FindCommand(table, argv[2]);
    if (command == nullptr) return UsageError(table, nullptr, std::string("no command named ") + argv[2]);
    if (argc > 3) return UsageError(table, nullptr, std::string("help takes one command: ") + argv[3] + " is one too many");
    PrintCommandHelp(table, *command);
    return 0;
  }
  const CommandRow* command = FindCommand(table, first);
  if (command == nullptr) {
    // Options belong behind the command name, so a dash in its place is reported as an unknown
    // option.
    if (first[0] == '-') return UsageError(table, nullptr, std::string("unknown option ") + first);
    return UsageError(table, nullptr, std::string("unknown command ") + first);
  }
  return RunCommand(table, *command, argc, argv);
}
