#include "batch/PlanText.h"

#include <algorithm>
#include <cstdint>

#include "batch/Values.h"
#include "platform/Encoding.h"
#include "platform/Escape.h"

namespace tovik {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// What a converter puts for bytes that are no character; CP936 has no character of its own for it.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

[[noreturn]] void Unreadable(const std::string& path, std::size_t line, const char* encoding) {
  throw UsageError(
      Message("cli.plan.unreadable_line",
              {{"where", Text("cli.plan.line", {{"path", path}, {"n", std::to_string(line)}})},
               {"encoding", encoding}}));
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 after its mark; an odd byte or a lone surrogate is refused on its line.
std::string FromUtf16(std::string_view data, bool littleEndian, const std::string& path) {
  std::string out;
  std::size_t line = 1;
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(data[i]);
    const auto b = static_cast<unsigned char>(data[i + 1]);
    return littleEndian ? (b << 8 | a) : (a << 8 | b);
  };
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < data.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) Unreadable(path, line, "UTF-16");
    line += c == '\n';
    AppendUtf8(out, c);
  }
  // A stray last byte stands on the last line.
  if (data.size() % 2 != 0) Unreadable(path, line, "UTF-16");
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsGbk(std::string_view text) {
  return IsAscii(text) || Cp936ToUtf8(text).find(kReplacement) == std::string::npos;
}

// Calls `each(line, number)` for every line of `data` (a GBK byte pair never holds a line feed)
// until it returns false; returns that line's number, or 0.
template <typename Each>
std::size_t FirstLineNot(std::string_view data, Each each) {
  std::size_t number = 1;
  for (std::size_t start = 0; start <= data.size(); ++number) {
    auto end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    if (!each(data.substr(start, end - start))) return number;
    start = end + 1;
  }
  return 0;
}

std::string FromGbk(const std::string& data, const std::string& path) {
  if (const auto line = FirstLineNot(data, IsGbk)) Unreadable(path, line, "GBK");
  return Cp936ToUtf8(data);
}

}  // namespace

std::optional<PlanEncoding> PlanEncodingNamed(std::string_view name) {
  const std::string lower = Lower(std::string(name));
  if (lower == "utf-8" || lower == "utf8") return PlanEncoding::Utf8;
  if (lower == "gbk" || lower == "cp936") return PlanEncoding::Gbk;
  return std::nullopt;
}

std::string PlanText(std::string data, const std::string& path, PlanEncoding encoding,
                     std::optional<Message>* note) {
  const std::string_view bytes = data;
  if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
    return FromUtf16(bytes.substr(2), bytes.starts_with(kUtf16LeMark), path);
  }
  if (encoding == PlanEncoding::Gbk) return FromGbk(data, path);
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked) data.erase(0, kUtf8Mark.size());
  if (IsUtf8(data)) return data;
  const auto notUtf8 = FirstLineNot(data, [](std::string_view l) { return IsUtf8(l); });
  // Told, marked, or some of its lines are UTF-8 beyond ASCII: the others are no GBK to guess at,
  // they are a second encoding in one file.
  const bool someUtf8 =
      FirstLineNot(data, [](std::string_view l) { return IsAscii(l) || !IsUtf8(l); }) != 0;
  if (encoding == PlanEncoding::Utf8 || marked || someUtf8) Unreadable(path, notUtf8, "UTF-8");
  if (const auto notGbk = FirstLineNot(data, IsGbk)) Unreadable(path, notGbk, "UTF-8 or GBK");
  if (note) *note = Message("cli.plan.read_as_cp936", {{"path", path}});
  return Cp936ToUtf8(data);
}

}  // namespace tovik
