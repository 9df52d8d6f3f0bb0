// Texts and paths as the driver handles them: UTF-8 inside, the W calls'
// UTF-16 at the system's edge.
#pragma once
#include <string>
#include <vector>

namespace sfxdriver {

std::string Utf8(const std::wstring& wide);
std::wstring Wide(const std::string& text);
// Quoted, with control characters made visible, so a CR or LF shows in a
// failure line.
std::string Shown(const std::string& text);
std::string Lower(std::string text);
std::string Replace(std::string text, const std::string& from, const std::string& to);
std::vector<std::string> Split(const std::string& text, char separator);
std::string Join(const std::vector<std::string>& parts, const char* separator);
// `name` ("/" or "\" separated) under `folder`, with "\" separators.
std::string PathIn(const std::string& folder, const std::string& name);
// A host path given on the command line ("/work/...") as Wine's Z: drive.
std::string WindowsPath(std::string path);

}  // namespace sfxdriver
