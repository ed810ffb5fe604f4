/*
 * Looks up operator texts by id with a binary search in the generated sorted table, picks the
 * Chinese or English column by a process-wide language, and fills {name} placeholders. A Message's
 * arguments are rendered first, recursively, in the same language. Under the Windows text system
 * an id with a ".windows" variant in the table is looked up as that variant. It also chooses the
 * language from locale variables, the desktop, or a --lang option.
 */
#include "platform/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/System.h"
#include "platform/TextSystem.h"
#include "platform/TextTable.h"

namespace tovik {

namespace {

Language gLanguage = Language::Chinese;
// Asked for on first use, so a text looked up while other files are initialised is worded right.
TextSystem& TextSystemSetting() {
  // A function-local static is initialised on its first call, and C++ makes that initialisation
  // thread-safe.
  static TextSystem system = RunningTextSystem();
  return system;
}
constexpr std::string_view kWindowsVariant = ".windows";

const TextEntry* Find(std::string_view id) {
  const TextEntry* end = kTextTable + kTextCount;
  // Binary search requires kTextTable to be sorted by id in the same byte order that string_view
  // comparison uses.
  const TextEntry* at = std::lower_bound(
      kTextTable, end, id, [](const TextEntry& e, std::string_view key) { return e.id < key; });
  return at != end && at->id == id ? at : nullptr;
}

bool IsPortableLocale(std::string_view name) {
  // "C.UTF-8" counts as portable because it starts with "C."; an empty name does too.
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

const char* FirstSet(const Environment& getenv, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = getenv(name);
    // An empty value counts as unset, so the next name is tried.
    if (value && *value) return value;
  }
  return nullptr;
}

// `pattern` with each {name} that `valueOf` knows replaced by its value; values are inserted as
// they are, never read for placeholders themselves.
template <typename ValueOf>
std::string Substitute(std::string_view pattern, const ValueOf& valueOf) {
  std::string out;
  std::size_t at = 0;
  // Example: "a {x} {y" with x="1" gives "a 1 {y". An unknown name keeps its braces, and a '{'
  // with no '}' after it ends the scan, so the rest is copied unchanged.
  while (at < pattern.size()) {
    const auto open = pattern.find('{', at);
    const auto close = open == std::string_view::npos ? open : pattern.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(pattern, at, open - at);
    if (const std::string* value = valueOf(pattern.substr(open + 1, close - open - 1))) {
      out += *value;
    } else {
      out.append(pattern, open, close - open + 1);
    }
    at = close + 1;
  }
  out.append(pattern.substr(std::min(at, pattern.size())));
  return out;
}

}  // namespace

Language CurrentLanguage() {
  return gLanguage;
}

void SetLanguage(Language language) {
  gLanguage = language;
}

TextSystem CurrentTextSystem() {
  return TextSystemSetting();
}

void SetTextSystem(TextSystem system) {
  TextSystemSetting() = system;
}

std::string_view TextIdFor(TextSystem system, std::string_view id) {
  if (system != TextSystem::Windows) return id;
  // The returned view points into this per-thread buffer and stays valid only until the next call
  // on the same thread.
  static thread_local std::string variant;
  variant.assign(id);
  variant += kWindowsVariant;
  return Find(variant) ? std::string_view(variant) : id;
}

const char* TextIn(Language language, std::string_view id) {
  // A missing id is returned as a copy held per thread, valid until the next miss on that thread.
  static thread_local std::string unknown;
  if (const TextEntry* e = Find(TextIdFor(TextSystemSetting(), id))) {
    return language == Language::Chinese ? e->zh : e->en;
  }
  unknown.assign(id);
  return unknown.c_str();
}

bool HasText(std::string_view id) {
  return Find(id) != nullptr;
}

const char* Text(std::string_view id) {
  return TextIn(gLanguage, id);
}

std::string Text(std::string_view id, std::initializer_list<TextArg> args) {
  return TextIn(gLanguage, id, args);
}

std::string TextIn(Language language, std::string_view id, std::initializer_list<TextArg> args) {
  return Substitute(TextIn(language, id), [&](std::string_view name) -> const std::string* {
    const auto arg =
        std::find_if(args.begin(), args.end(), [&](const TextArg& a) { return a.name == name; });
    return arg != args.end() ? &arg->value : nullptr;
  });
}

Message Message::Literal(std::string text) {
  Message m;
  m.literal = std::move(text);
  return m;
}

Message Message::Count(std::size_t n, std::string one, std::string many) {
  // n=1 picks `one`; 0 and any other count pick `many`.
  return Message(n == 1 ? std::move(one) : std::move(many), {{"n", std::to_string(n)}});
}

std::string TextIn(Language language, const Message& message) {
  // A literal is returned unchanged in every language.
  if (message.id.empty()) return message.literal;
  std::vector<std::pair<std::string_view, std::string>> values;
  values.reserve(message.args.size());
  // Each argument is rendered first, so a nested Message appears in the same language as the outer
  // one.
  for (const auto& arg : message.args) values.emplace_back(arg.name, TextIn(language, arg.value));
  return Substitute(TextIn(language, message.id), [&](std::string_view name) -> const std::string* {
    const auto value =
        std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
    return value != values.end() ? &value->second : nullptr;
  });
}

std::string Text(const Message& message) {
  return TextIn(gLanguage, message);
}

std::optional<Language> LanguageOfName(std::string_view name) {
  if (name.rfind("zh", 0) == 0) return Language::Chinese;
  if (name.rfind("en", 0) == 0) return Language::English;
  return std::nullopt;
}

std::optional<Language> LanguageFromEnvironment(const Environment& getenv) {
  const char* locale = FirstSet(getenv, {"LC_ALL", "LC_MESSAGES", "LANG"});
  // An unset, C or POSIX locale makes LANGUAGE ignored, as gettext does.
  if (!locale || IsPortableLocale(locale)) return std::nullopt;
  if (const char* list = FirstSet(getenv, {"LANGUAGE"})) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      // Example: LANGUAGE "fr:zh_TW:en" skips fr and returns Chinese for zh_TW; an empty entry
      // matches nothing.
      if (auto language = LanguageOfName(rest.substr(0, colon))) return language;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return Language::English;
  }
  // LANG=de_DE.UTF-8 gives English, since German has no translation.
  return LanguageOfName(locale).value_or(Language::English);
}

std::optional<Language> LanguageFromEnvironment() {
  const auto chosen = LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
  // A desktop that sets no locale variables (Windows) speaks for the user by its own language;
  // so it does where a variable names no language (C, POSIX, C.UTF-8, as a Unix-like shell on
  // Windows may set). A POSIX desktop has no language of its own.
  if (!chosen) {
    if (auto desktop = DesktopLanguage()) return desktop;
  }
  return chosen;
}

std::optional<Language> TakeLanguageOption(int& argc, char** argv, std::string& error) {
  std::optional<Language> chosen;
  // Unrelated arguments are compacted toward the front in place; argv[0] stays.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    if (arg == "--lang") {
      if (i + 1 >= argc) {
        error = Text("option.lang.missing");
        return std::nullopt;
      }
      value = argv[++i];
    } else if (arg.rfind("--lang=", 0) == 0) {
      value = arg.substr(7);
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    // A later --lang overrides an earlier one.
    if (value == "zh") {
      chosen = Language::Chinese;
    } else if (value == "en") {
      chosen = Language::English;
    } else {
      error = Text("option.lang.unknown", {{"lang", std::string(value)}});
      return std::nullopt;
    }
  }
  argc = kept;
  // argv stays null-terminated like main's; kept is never more than argc, so this slot lies within
  // the original array.
  argv[argc] = nullptr;
  return chosen;
}

}  // namespace tovik
