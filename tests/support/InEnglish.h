#pragma once
// Holds the texts in English for as long as it lives, whatever language the program starts in, so
// a test can compare messages.

#include "platform/Texts.h"

namespace tovik::test {

class InEnglish {
 public:
  InEnglish() : old_(CurrentLanguage()) { SetLanguage(Language::English); }
  ~InEnglish() { SetLanguage(old_); }
  InEnglish(const InEnglish&) = delete;
  InEnglish& operator=(const InEnglish&) = delete;

 private:
  Language old_;
};

}  // namespace tovik::test
