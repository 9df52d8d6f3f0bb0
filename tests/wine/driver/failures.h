// A case's failures, each with the step it arose in.
#pragma once
#include <string>
#include <vector>

namespace sfxdriver {

class Failures {
 public:
  void Add(const std::string& what) {
    lines_.push_back((step >= 0 ? "step " + std::to_string(step + 1) + ": " : "end: ") + what);
  }
  bool Any() const { return !lines_.empty(); }
  size_t Count() const { return lines_.size(); }
  const std::vector<std::string>& Lines() const { return lines_; }
  int step = -1;  // counted from 0; -1 after the last step

 private:
  std::vector<std::string> lines_;
};

}  // namespace sfxdriver
