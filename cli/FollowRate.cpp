/*
 * Decides which rate the PC's serial port takes from the text in the window's baud box. A whole
 * number from 1 to kHighestRate is used as is. Any other text leaves the port at its present rate,
 * warns on standard error, and writes that rate back into the box.
 */
#include "cli/FollowRate.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "app/Umain.h"
#include "cli/Escape.h"

namespace tovik::cli {

namespace {

// Above every rate a serial port offers; beyond it the text names no rate.
constexpr int kHighestRate = 4000000;

std::optional<int> RateNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes no sign or spaces, so "+9600", " 9600", "9600x", "0" and "5000000" are all
  // refused.
  if (text.empty() || error != std::errc{} || stop != end || value <= 0 || value > kHighestRate) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int FollowRate(TFrmMain& form) {
  const std::string text = form.Cmb_Baud->Text();
  if (const auto rate = RateNumber(text)) return *rate;
  const int current = form.ComPort->Settings().baudRate;
  std::fprintf(stderr, "tovik-cli: the module's baud rate '%s' is no rate; the port stays at %d\n",
               EscapeControls(text).c_str(), current);
  form.Cmb_Baud->SetText(std::to_string(current));
  return current;
}

}  // namespace tovik::cli
