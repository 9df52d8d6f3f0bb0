// A small assertion kit for the test programs that run under Wine: each
// check prints a line when it fails, and Summary() prints the totals and
// gives the exit code.
#pragma once
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

namespace check {

inline int& Passed() {
  static int count = 0;
  return count;
}
inline int& Failed() {
  static int count = 0;
  return count;
}
// What the checks that follow are about; printed with each failure.
inline std::string& Topic() {
  static std::string topic;
  return topic;
}

inline bool Report(bool ok, const char* file, int line, const std::string& what) {
  if (ok) {
    ++Passed();
  } else {
    ++Failed();
    printf("FAILED %s:%d [%s] %s\n", file, line, Topic().c_str(), what.c_str());
    fflush(stdout);
  }
  return ok;
}

inline std::string Show(long long value) { return std::to_string(value); }
inline std::string Show(unsigned long long value) { return std::to_string(value); }
inline std::string Show(long value) { return std::to_string(value); }
inline std::string Show(unsigned long value) { return std::to_string(value); }
inline std::string Show(int value) { return std::to_string(value); }
inline std::string Show(unsigned value) { return std::to_string(value); }
inline std::string Show(bool value) { return value ? "true" : "false"; }
inline std::string Show(const std::string& value) { return "\"" + value + "\""; }
inline std::string Show(const char* value) { return value ? Show(std::string(value)) : "null"; }
template <typename T>
std::string Show(const std::set<T>& values) {
  std::string text = "{";
  for (const T& value : values) text += (text.size() > 1 ? ", " : "") + Show(value);
  return text + "}";
}

template <typename A, typename B>
bool Equal(const A& actual, const B& expected, const char* file, int line, const char* text) {
  bool ok = actual == expected;
  return Report(ok, file, line,
                ok ? "" : std::string(text) + ": got " + Show(actual) + ", want " + Show(expected));
}

inline int Summary() {
  printf("%d passed, %d failed\n", Passed(), Failed());
  fflush(stdout);
  return Failed() == 0 && Passed() > 0 ? 0 : 1;
}

}  // namespace check

#define CHECK(condition) ::check::Report((condition), __FILE__, __LINE__, #condition)
#define CHECK_EQ(actual, expected) \
  ::check::Equal((actual), (expected), __FILE__, __LINE__, #actual " == " #expected)
