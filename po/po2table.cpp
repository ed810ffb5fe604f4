// Build tool: turns the translations (one .po file per language, every message keyed by its id)
// into the one table the programs carry, so that they need no catalogue file beside them. It
// refuses what would show the operator a wrong text: an id missing in one language, an empty
// translation or one that is its id, or a translation whose {placeholders} differ from the other
// language's.
//
//   po2table OUTPUT.cpp zh_CN.po en.po

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Messages = std::map<std::string, std::string>;

bool Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  return false;
}

// The contents of one quoted .po string, with its escapes resolved.
bool Unquote(const std::string& text, std::string& out) {
  const auto open = text.find('"');
  const auto close = text.rfind('"');
  if (open == std::string::npos || close == open) return false;
  for (auto i = open + 1; i < close; ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= close) return false;
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return false;
    }
  }
  return true;
}

bool ReadPo(const std::string& file, Messages& messages) {
  std::ifstream in(file);
  if (!in) return Fail(file, 0, "cannot be read");
  std::string line, id, str, *current = nullptr;
  bool haveEntry = false;
  int number = 0;
  auto finish = [&]() -> bool {
    if (!haveEntry) return true;
    haveEntry = false;
    if (id.empty()) return true;  // the header
    if (str.empty()) return Fail(file, number, "no translation for " + id);
    if (str == id) return Fail(file, number, "the translation is the id itself: " + id);
    if (!messages.emplace(id, str).second) return Fail(file, number, "twice: " + id);
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') {
      current = nullptr;
      continue;
    }
    if (line.rfind("msgid ", 0) == 0) {
      if (!finish()) return false;
      id.clear();
      str.clear();
      haveEntry = true;
      current = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      current = &str;
    } else if (line[0] != '"' || !current) {
      return Fail(file, number, "not understood");
    }
    if (!Unquote(line, *current)) return Fail(file, number, "bad string");
  }
  return finish();
}

std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> names;
  for (auto open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const auto close = text.find('}', open);
    if (close == std::string::npos) break;
    names.insert(text.substr(open, close - open + 1));
  }
  return names;
}

std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: po2table OUTPUT.cpp zh_CN.po en.po\n";
    return 2;
  }
  Messages zh, en;
  if (!ReadPo(argv[2], zh) || !ReadPo(argv[3], en)) return 1;
  bool ok = true;
  for (const auto& [id, text] : zh) {
    auto other = en.find(id);
    if (other == en.end()) {
      ok = Fail(argv[3], 0, "missing: " + id);
    } else if (Placeholders(text) != Placeholders(other->second)) {
      ok = Fail(argv[3], 0, "placeholders differ from Chinese: " + id);
    }
  }
  for (const auto& entry : en) {
    if (!zh.count(entry.first)) ok = Fail(argv[2], 0, "missing: " + entry.first);
  }
  if (!ok) return 1;

  std::ostringstream out;
  out << "// Generated from po/*.po by po2table; edit the .po files instead.\n"
         "#include \"platform/TextTable.h\"\n\n"
         "namespace tovik {\n\n"
         "const TextEntry kTextTable[] = {\n";
  for (const auto& [id, text] : zh) {
    out << "    {" << Literal(id) << ",\n     " << Literal(text) << ",\n     " << Literal(en.at(id))
        << "},\n";
  }
  out << "};\nconst std::size_t kTextCount = " << zh.size() << ";\n\n}  // namespace tovik\n";

  // Written only when it changed, so that a touched .po does not rebuild what did not change.
  const std::string text = out.str();
  std::ifstream old(argv[1], std::ios::binary);
  std::stringstream oldText;
  oldText << old.rdbuf();
  if (old && oldText.str() == text) return 0;
  old.close();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  return file ? 0 : 1;
}
