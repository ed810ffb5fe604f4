#pragma once
// The texts people read, by message id, in the language chosen for this process. The core names
// what happened by an id and its values; the faces turn that into text here and add their own
// layout (the log's time stamp and indent, the command line's prefixes). What programs read (JSON,
// CSV, field names, exit statuses, CFG.ini, frames) never goes through this table.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

enum class Language { Chinese, English };

// One process, one operator: the language is process-wide. Chinese until a face chooses.
Language CurrentLanguage();
void SetLanguage(Language language);

// The text of `id` in the current language; an id the table does not hold reads as itself, so a
// missing text shows up instead of vanishing.
const char* Text(std::string_view id);
const char* TextIn(Language language, std::string_view id);
bool HasText(std::string_view id);

// A value for a {name} placeholder.
struct TextArg {
  std::string_view name;
  std::string value;
};
// The text of `id` with each {name} replaced by its value (values are inserted as they are, never
// read for placeholders themselves).
std::string Text(std::string_view id, std::initializer_list<TextArg> args);
std::string TextIn(Language language, std::string_view id, std::initializer_list<TextArg> args);

// A text not yet put into a language: its id and the values of its placeholders, where a value
// may itself be such a text (a cause, a count with its noun). The core reports what it found as
// these and each face puts them into the language it speaks, so one finding can be shown to the
// operator in theirs and written to JSON in the one scripts read.
struct MessageArg;
struct Message {
  std::string id;       // empty: `literal` is the whole text, in no language (a name, a number)
  std::string literal;  // used only when `id` is empty
  std::vector<MessageArg> args;

  Message();
  explicit Message(std::string id);
  Message(std::string id, std::vector<MessageArg> args);
  static Message Literal(std::string text);
  // "{n} module" or "{n} modules" by the count: ids `one` and `many` with {n}.
  static Message Count(std::size_t n, std::string one, std::string many);
  bool Empty() const { return id.empty() && literal.empty(); }
};
struct MessageArg {
  MessageArg(std::string n, std::string v)
      : name(std::move(n)), value(Message::Literal(std::move(v))) {}
  MessageArg(std::string n, const char* v) : MessageArg(std::move(n), std::string(v)) {}
  MessageArg(std::string n, Message v) : name(std::move(n)), value(std::move(v)) {}
  std::string name;
  Message value;
};
inline Message::Message() = default;
inline Message::Message(std::string i) : id(std::move(i)) {}
inline Message::Message(std::string i, std::vector<MessageArg> a)
    : id(std::move(i)), args(std::move(a)) {}

std::string Text(const Message& message);
std::string TextIn(Language language, const Message& message);

// "zh", "zh_CN.UTF-8", "en_GB" ... : Chinese for zh*, English for en*, nothing for another
// language (it has no translation here) or for C and POSIX.
std::optional<Language> LanguageOfName(std::string_view name);

// The language gettext would pick from the environment: LANGUAGE (a colon list, its first entry
// that has a translation) unless the locale is C or POSIX, then the first set of LC_ALL,
// LC_MESSAGES, LANG. Read from the variables, not from setlocale, so it works where the locale is
// not generated. A language without a translation gives English; no language at all (unset, C,
// POSIX) gives nothing, and each face has its own default.
using Environment = std::function<const char*(const char*)>;
std::optional<Language> LanguageFromEnvironment(const Environment& getenv);
std::optional<Language> LanguageFromEnvironment();

// "--lang zh" / "--lang=en" taken out of a program's arguments; `error` is set for a missing or
// unknown language.
std::optional<Language> TakeLanguageOption(int& argc, char** argv, std::string& error);

}  // namespace tovik
