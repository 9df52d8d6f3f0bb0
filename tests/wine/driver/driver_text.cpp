/*
 * Converts text between UTF-8 and UTF-16 and does the string and path work built on that. The
 * functions share no state and return new strings, leaving the caller's own untouched. WindowsPath
 * passes through Wide and Utf8 around its system call.
 */
#include "driver_text.h"

#include <windows.h>

#include <stdio.h>

namespace sfxdriver {

std::string Utf8(const std::wstring& wide) {
  // The system call treats a length of zero as an error, so empty text returns early.
  if (wide.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                  nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], bytes, nullptr, nullptr);
  return text;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], chars);
  return wide;
}

std::string Shown(const std::string& text) {
  std::string shown = "\"";
  // Read as unsigned, UTF-8 bytes from 0x80 up stay above 32 and are copied unchanged rather than
  // escaped.
  for (unsigned char c : text) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c < 32) { char hex[8]; snprintf(hex, sizeof hex, "\\x%02x", c); shown += hex; }
    else shown += static_cast<char>(c);
  }
  return shown + "\"";
}

std::string Lower(std::string text) {
  for (char& c : text) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  // Empty text gives no parts, yet "a|" split at '|' gives two, the last one empty.
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? separator : "") + parts[i];
  return joined;
}

std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) if (c == '/') c = '\\';
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(Wide(path).c_str(), MAX_PATH, full, nullptr);
  // On success the length excludes the terminator; a result of MAX_PATH or more means the buffer
  // was too small, and the path stays as it was.
  if (length > 0 && length < MAX_PATH) path = Utf8(full);
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string PathIn(const std::string& folder, const std::string& name) {
  std::string path = folder;
  // A folder such as "Z:\" already ends in a separator and gets no second one.
  if (!path.empty() && path.back() != '\\') path += '\\';
  for (char c : name) path += c == '/' ? '\\' : c;
  return path;
}

}  // namespace sfxdriver
