#pragma once
// Ordered call and message sequences: a test records what happened as short
// names, then compares the list with an expected table. On a mismatch both
// lists are printed side by side, with the first differing row marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace tvtest {

using Sequence = std::vector<std::string>;

inline ::testing::AssertionResult SameSequence(const Sequence& actual, const Sequence& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t width = 8;
  for (const std::string& e : expected) width = std::max(width, e.size());
  std::ostringstream table;
  table << "\n    " << std::left << std::setw(static_cast<int>(width)) << "expected"
        << "  actual\n";
  bool marked = false;
  for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const std::string e = i < expected.size() ? expected[i] : "-";
    const std::string a = i < actual.size() ? actual[i] : "-";
    const bool first = !marked && e != a;
    marked = marked || first;
    table << (first ? " >> " : "    ") << std::setw(static_cast<int>(width)) << e << "  " << a << "\n";
  }
  return ::testing::AssertionFailure() << "sequences differ:" << table.str();
}

}  // namespace tvtest
