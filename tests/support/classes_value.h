#pragma once
// Registry values of HKEY_CLASSES_ROOT set for a test and put back after it:
// the browser command and the commands of link schemes, which the shell and
// the program read.
#include <windows.h>

#include <string>

namespace tvtest {

// Sets the default value of HKEY_CLASSES_ROOT\<key> for its lifetime, then
// puts back what was there, or removes the keys it had to make.
class ClassesValue {
 public:
  ClassesValue(std::string key, const std::string& value) : key_(std::move(key)) {
    // The first key of the path that does not exist yet goes at the end.
    for (size_t end = 0; end != std::string::npos && made_.empty();) {
      end = key_.find('\\', end + 1);
      const std::string part = key_.substr(0, end);
      if (!Exists(part)) made_ = part;
    }
    HKEY handle = nullptr;
    if (made_.empty() && RegOpenKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_QUERY_VALUE, &handle) == ERROR_SUCCESS) {
      DWORD size = 0;
      if (RegQueryValueExA(handle, nullptr, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        hadValue_ = true;
        old_.resize(size);
        RegQueryValueExA(handle, nullptr, nullptr, &type_, reinterpret_cast<BYTE*>(old_.data()), &size);
      }
      RegCloseKey(handle);
    }
    Set(value);
  }
  ~ClassesValue() {
    if (!made_.empty()) {
      RegDeleteTreeA(HKEY_CLASSES_ROOT, made_.c_str());
      RegDeleteKeyA(HKEY_CLASSES_ROOT, made_.c_str());
      return;
    }
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS) return;
    if (hadValue_) {
      RegSetValueExA(handle, nullptr, 0, type_, reinterpret_cast<const BYTE*>(old_.data()),
                     static_cast<DWORD>(old_.size()));
    } else {
      RegDeleteValueA(handle, nullptr);
    }
    RegCloseKey(handle);
  }
  ClassesValue(const ClassesValue&) = delete;
  ClassesValue& operator=(const ClassesValue&) = delete;

  bool Set(const std::string& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    const bool ok = RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return ok;
  }

 private:
  static bool Exists(const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
  }

  std::string key_;
  std::string made_;  // the topmost key this object made; empty when the key existed
  bool hadValue_ = false;
  DWORD type_ = REG_SZ;
  std::string old_;
};

}  // namespace tvtest
