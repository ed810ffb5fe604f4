/*
 * Converts text between UTF-8 and the GBK code page through iconv: Converter owns one conversion
 * descriptor, and Convert pumps the input through a 256-byte buffer, handing each bad sequence to
 * a policy the caller chooses.
 */
#include "platform/Encoding.h"

#include <iconv.h>

#include <cerrno>

namespace tovik {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    // iconv_open reports failure as (iconv_t)-1, so that value means there is no descriptor, and
    // it is never closed.
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts `in`; on an invalid or unconvertible sequence calls `onBad` with the remaining input and
// stops when it returns false.
template <class OnBad>
bool Convert(iconv_t cd, std::string_view in, std::string& out, OnBad onBad) {
  // Puts the descriptor in its initial shift state before any input is converted.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG only means the buffer filled; the bytes made so far are already appended, and the loop
    // goes round again.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (!onBad(out)) return false;
      ++src;  // skip the offending byte
      --left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buffer;
  std::size_t room = sizeof buffer;
  // Flushes any closing shift sequence the target encoding still owes.
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return true;
}

}  // namespace

std::optional<std::string> Utf8ToCp936(std::string_view utf8) {
  Converter conv("GBK", "UTF-8");
  if (!conv.Ok()) return std::nullopt;
  std::string out;
  // Rejects the whole text at the first character GBK cannot hold.
  if (!Convert(conv.Get(), utf8, out, [](std::string&) { return false; })) return std::nullopt;
  return out;
}

std::string Cp936ToUtf8(std::string_view cp936) {
  Converter conv("UTF-8", "GBK");
  std::string out;
  // Without a converter, the bytes are passed through unchanged.
  if (!conv.Ok()) return std::string(cp936);
  Convert(conv.Get(), cp936, out, [](std::string& o) {
    // The UTF-8 bytes of U+FFFD, the replacement character, stand in for each skipped byte.
    o += "\xEF\xBF\xBD";
    return true;
  });
  return out;
}

}  // namespace tovik
