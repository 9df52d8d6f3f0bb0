// The maker's options block (shell/maker_options.h) laid out by the driver
// from quorvex-sfx make's options, for files with options the driver puts
// together itself.
#pragma once
#include <string>
#include <vector>

namespace sfxdriver {

// Appends to `stub` the block of `makeOptions` (pairs of "--title",
// "--dest", "--run" or "--run-args" and a value, in UTF-8), and sets the
// length in the stub's string table entry `stubLengthId` to the archive's
// start behind the block. False, with `error` saying why, when an option is
// unknown or the entry is not found or would change its width.
bool AddOptionsBlock(const std::vector<std::string>& makeOptions, int stubLengthId, std::string* stub,
                     std::string* error);

}  // namespace sfxdriver
