#pragma once
// Ordered call logs: a fake records what it was asked in order; SameCalls
// compares the log with the expected table and, on a difference, prints both
// side by side with the first differing line marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace tvtest {

using CallLog = std::vector<std::string>;

// Bytes outside printable ASCII (GBK texts among them) as \xHH.
inline std::string Printable(const std::string& text) {
  std::string out;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

inline ::testing::AssertionResult SameCalls(const CallLog& expected, const CallLog& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t width = 8;
  for (const std::string& line : expected) width = std::max(width, Printable(line).size());
  std::string table = "\n  " + std::string("expected") + std::string(width - 8, ' ') + " | actual\n";
  const std::size_t rows = std::max(expected.size(), actual.size());
  bool marked = false;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string left = i < expected.size() ? Printable(expected[i]) : "(nothing)";
    const std::string right = i < actual.size() ? Printable(actual[i]) : "(nothing)";
    const bool differs = !marked && (i >= expected.size() || i >= actual.size() || expected[i] != actual[i]);
    marked = marked || differs;
    table += (differs ? "> " : "  ") + left + std::string(width - std::min(width, left.size()), ' ') + " | " + right + "\n";
  }
  return ::testing::AssertionFailure() << "calls differ:" << table;
}

}  // namespace tvtest
