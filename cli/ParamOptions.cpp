#include "cli/ParamOptions.h"

#include <algorithm>
#include <string_view>

#include "batch/Values.h"
#include "platform/Texts.h"

namespace tovik::cli {

std::vector<OptionSpec> ParamOptionSpecs() {
  std::vector<OptionSpec> specs;
  for (const auto& row : Catalogue()) {
    if (row.option) specs.push_back({std::string("--") + row.option, true, false});
  }
  return specs;
}

Settings SettingsFromOptions(const ParsedOptions& options) {
  Settings given;
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    const std::string option = std::string("--") + row.option;
    const auto text = options.Get(option);
    if (!text) continue;
    Message why;
    const auto value = row.codec->Parse(option, *text, Given::Option, why);
    if (!value) throw UsageError(why);
    given.Put(row.id, *value);
  }
  return given;
}

namespace {

// The columns a text takes on a terminal: a character of three or more UTF-8 bytes (Chinese) two.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (unsigned char c : text) {
    if (c < 0x80 || c >= 0xF0) {
      columns += 1;
    } else if (c >= 0xE0) {
      columns += 2;
    } else if (c >= 0xC0) {
      columns += 1;
    }
  }
  return columns;
}

// The pieces a line may break between: words (with whether a blank came before them) and, in
// Chinese, each character, which may start a line unless it is a mark that closes a phrase (and
// may end one unless it opens one).
struct Piece {
  std::string text;
  bool blankBefore;
};

bool Wide(unsigned char lead) {
  return lead >= 0xE0;
}

// The full-width marks that end a phrase in Chinese: comma, full stop, enumeration comma,
// semicolon, colon, closing parenthesis and quote, question and exclamation marks.
bool ClosingMark(const std::string& character) {
  for (const char* mark :
       {"\uFF0C", "\u3002", "\u3001", "\uFF1B", "\uFF1A", "\uFF09", "\u300D", "\uFF1F", "\uFF01"}) {
    if (character == mark) return true;
  }
  return false;
}

// Opening parenthesis and quotes.
bool OpeningMark(const std::string& text) {
  for (const char* mark : {"\uFF08", "\u300C", "\u201C"}) {
    const std::string_view m = mark;
    if (text.size() >= m.size() && text.compare(text.size() - m.size(), m.size(), m) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<Piece> Pieces(const std::string& text) {
  std::vector<Piece> pieces;
  bool blank = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == ' ') {
      blank = true;
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    if (Wide(c)) {
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    } else {
      while (end < text.size() && text[end] != ' ' &&
             !Wide(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
    }
    std::string piece = text.substr(at, end - at);
    // A closing mark stays with what it closes, an opening one with what it opens.
    const bool glued = !pieces.empty() && !blank &&
                       ((Wide(c) && ClosingMark(piece)) || OpeningMark(pieces.back().text));
    if (glued) {
      pieces.back().text += piece;
    } else {
      pieces.push_back({std::move(piece), blank});
    }
    blank = false;
    at = end;
  }
  return pieces;
}

}  // namespace

std::string Wrapped(const std::string& text, std::size_t column, std::size_t indent) {
  // Lines end by column 91, as the rest of the help does.
  constexpr std::size_t kWidth = 91;
  std::string wrapped, line;
  std::size_t used = column;
  for (const auto& piece : Pieces(text)) {
    const std::size_t gap = line.empty() || !piece.blankBefore ? 0 : 1;
    if (!line.empty() && used + gap + Columns(piece.text) > kWidth) {
      wrapped += line + "\n" + std::string(indent, ' ');
      line.clear();
      used = indent;
    } else if (gap) {
      line += ' ';
      used += 1;
    }
    used += Columns(piece.text);
    line += piece.text;
  }
  return wrapped + line;
}

std::string HelpWrapped(const std::string& text) {
  return Wrapped(text, kHelpColumn, kHelpColumn);
}

std::string ParamDescriptions() {
  std::string text;
  const auto rows = Catalogue();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::string(rows[i].what);
  }
  return text;
}

std::string ParamOptionsHelp() {
  std::string help;
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    std::string left = std::string("  --") + row.option + " " + row.optionArg;
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    help += left + HelpWrapped(Text(TextIdOf(row, RowText::OptionHelp))) + "\n";
  }
  return help;
}

}  // namespace tovik::cli
