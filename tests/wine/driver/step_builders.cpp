// The step builders of sfx_driver.h: each fills the parameters its Act
// reads.
#include "sfx_driver.h"

namespace sfxdriver {
namespace {

// Every builder starts here, directly or through a helper below. `act` is the one field without an
// initializer in Step, so it must be set before the step is used. The rest keep their defaults:
// empty strings, zeros, false, AnswerYes and StopByExit.
Step Of(Act act) {
  Step step;
  step.act = act;
  return step;
}

// A step of `act` with one parameter set.
template <typename Value>
Step With(Act act, Value Step::*parameter, Value value) {
  // Value is deduced from the field and from the argument, and both must give exactly the same
  // type. A string literal for a std::string field, or a char for an int field, does not compile.
  Step step = Of(act);
  step.*parameter = value;
  return step;
}

// Shared by the checks that compare output with a source: `path` is the output side, `source` the
// expected content.
Step WithFile(Act act, const std::string& path, const std::string& source, const std::string& stamp) {
  Step step = With(act, &Step::path, path);
  step.source = source;
  step.stamp = stamp;
  return step;
}

// State and StateNow yield the same Act and differ only in `whileOpen`.
Step WithTokens(const std::string& tokens, bool whileOpen) {
  Step step = Of(Act::State);
  step.tokens = tokens;
  step.whileOpen = whileOpen;
  return step;
}

}  // namespace

// Shape, time limit, arguments and the other fields keep Case's defaults, so a row that needs more
// changes the returned case. The bare-stub row passes an empty archive and then sets Shape::Bare,
// since the default is Appended.
Case MakeCase(const std::string& program, const std::string& group, const std::string& name,
              const std::string& archive, std::vector<Step> steps) {
  Case c;
  c.group = group;
  c.name = name;
  c.program = program;
  c.archive = archive;
  c.steps = std::move(steps);
  return c;
}

// "old a\r\n" seeds 7 bytes. A literal converts to std::string only up to its first zero byte, so
// content with zeros needs a string built with its length.
Step Seed(const std::string& path, const std::string& bytes) {
  Step step = With(Act::Seed, &Step::path, path);
  step.bytes = bytes;
  return step;
}
Step SeedDir(const std::string& path) { return With(Act::SeedDir, &Step::path, path); }
Step Start() { return Of(Act::Start); }
Step Box(const std::string& text, const std::string& caption) {
  Step step = With(Act::Box, &Step::text, text);
  step.caption = caption;
  return step;
}
Step Boxes() { return Of(Act::Boxes); }
Step Ask(const std::string& prompt, Answer answer, bool dontAskAgain) {
  Step step = With(Act::Ask, &Step::text, prompt);
  step.answer = answer;
  step.dontAskAgain = dontAskAgain;
  return step;
}
Step List(const std::string& entries) { return With(Act::List, &Step::entries, entries); }
Step ListSet(const std::string& entries) { return With(Act::ListSet, &Step::entries, entries); }
Step ListCount(int entries, int selected) {
  Step step = With(Act::ListCount, &Step::count, entries);
  step.selected = selected;
  return step;
}
Step State(const std::string& tokens) { return WithTokens(tokens, false); }
Step StateNow(const std::string& tokens) { return WithTokens(tokens, true); }
Step FolderText(const std::string& text) { return With(Act::FolderText, &Step::text, text); }
Step Status(const std::string& text) { return With(Act::Status, &Step::text, text); }
Step Click(int control) { return With(Act::Click, &Step::control, control); }
Step ClickNow(int control) { return With(Act::ClickNow, &Step::control, control); }
Step Extract() { return Of(Act::Extract); }
// The key comes first here and the control second; both are ints, so swapped arguments would
// compile unnoticed.
Step Key(int virtualKey, int control) {
  Step step = With(Act::Key, &Step::control, control);
  step.key = virtualKey;
  return step;
}
Step SetFolder(const std::string& text) { return With(Act::SetFolder, &Step::text, text); }
Step SetSel(int index, bool selected) {
  Step step = Of(Act::SetSel);
  step.index = index;
  step.select = selected;
  return step;
}
Step SelectOnly(const std::string& names) { return With(Act::SelectOnly, &Step::entries, names); }
// `text` already carries the arguments, so the expected error text travels in `caption`.
// Unattended("/S", kExitFailed, "1 extracted") gives text "/S", exitCode 1 and caption "1
// extracted".
Step Unattended(const std::string& arguments, int exitCode, const std::string& errorText) {
  Step step = With(Act::Unattended, &Step::text, arguments);
  step.exitCode = exitCode;
  step.caption = errorText;
  return step;
}
Step Exit(int exitCode) { return With(Act::Exit, &Step::exitCode, exitCode); }
Step CloseBox(int exitCode) { return With(Act::CloseBox, &Step::exitCode, exitCode); }
Step Ended(int exitCode) { return With(Act::Ended, &Step::exitCode, exitCode); }
// The stamp is stored as given, prefix included, so "utc:" values pass through `dosStamp` as well
// as "dos:" ones.
Step Written(const std::string& path, const std::string& source, const std::string& dosStamp) {
  return WithFile(Act::Written, path, source, dosStamp);
}
Step Untouched(const std::string& path) { return With(Act::Untouched, &Step::path, path); }
Step Marked(const std::string& path, const std::string& source, const std::string& stamp) {
  return WithFile(Act::Marked, path, source, stamp);
}
Step Drop(const std::string& path) { return With(Act::Drop, &Step::path, path); }
Step WrittenLarge(const std::string& path, const std::string& source, const std::string& stamp) {
  return WithFile(Act::WrittenLarge, path, source, stamp);
}
Step Folder(const std::string& path) { return With(Act::Folder, &Step::path, path); }
Step MayExist(const std::string& path) { return With(Act::MayExist, &Step::path, path); }
Step WrittenTree(const std::string& folder, const std::string& sourceSet, const std::string& dosStamp) {
  return WithFile(Act::WrittenTree, folder, sourceSet, dosStamp);
}
Step SharesSeen(int atLeast) { return With(Act::SharesSeen, &Step::count, atLeast); }
// `count` is a minimum of status samples here, not of shares: seeing no share means little if the
// line was hardly read.
Step NoShares(int samplesAtLeast) { return With(Act::NoShares, &Step::count, samplesAtLeast); }
Step StatusesSeen(int atLeast) { return With(Act::StatusesSeen, &Step::count, atLeast); }
// Pass true for `walkRuns` after ExtractUntilShare, which has already pressed the button; false
// makes this step press it.
Step StopDuring(StopBy how, bool walkRuns) {
  Step step = With(Act::StopDuring, &Step::way, how);
  step.walkRuns = walkRuns;
  return step;
}
Step ExtractUntilShare() { return Of(Act::ExtractUntilShare); }
// The char is widened to the int `key` by assignment, 'E' becoming 69. Upper-case letters equal
// their virtual-key codes; lower-case ones do not.
Step AltKey(char letter) {
  Step step = Of(Act::AltKey);
  step.key = letter;
  return step;
}
Step PostNow(StopBy how) { return With(Act::PostNow, &Step::way, how); }
Step Timed(const std::string& label) { return With(Act::Timed, &Step::text, label); }
Step MapDrive(const std::string& folder) { return With(Act::MapDrive, &Step::path, folder); }
Step Absent(const std::string& path) { return With(Act::Absent, &Step::path, path); }
Step CrossCheck(const std::string& verdicts) { return With(Act::CrossCheck, &Step::verdicts, verdicts); }
Step Caption(const std::string& text) { return With(Act::Caption, &Step::text, text); }
Step ControlText(int control, const std::string& text) {
  Step step = With(Act::ControlText, &Step::text, text);
  step.control = control;
  return step;
}
Step Marker(const std::string& path, const std::string& text) {
  Step step = With(Act::Marker, &Step::path, path);
  step.text = text;
  return step;
}
Step Clear(const std::string& path) { return With(Act::Clear, &Step::path, path); }
Step ExtractToEnd(int exitCode) { return With(Act::ExtractToEnd, &Step::exitCode, exitCode); }

}  // namespace sfxdriver
