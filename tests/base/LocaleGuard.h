// Runs a test section under a German locale (decimal comma) and restores the earlier one.
#pragma once
#include <clocale>
#include <string>

class GermanLocale {
 public:
  GermanLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    mOld = old ? old : "C";
    mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, mOld.c_str()); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;
  bool Active() const { return mActive; }

 private:
  std::string mOld;
  bool mActive = false;
};
