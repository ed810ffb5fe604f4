// tovik-user-path.exe: the installer's hand on the user's Path (HKCU\Environment\Path). NSIS reads
// a registry string only up to its own string size (1024 characters in Debian's build) and gives
// an empty string when the read fails, so a Path written back from such a read loses the user's
// entries. This program reads and writes the whole value, whatever its length, and writes nothing
// when the read failed or the value is not a string.
//
//   tovik-user-path add FOLDER       puts FOLDER at the end of the Path unless an entry already
//                                    names it (spelled in any case, with a trailing backslash,
//                                    quoted, or through %VARIABLES%)
//   tovik-user-path remove FOLDER    takes out the last entry that is exactly FOLDER (the one
//                                    add put there) with its separator
//   tovik-user-path remove FOLDER --made
//                                    the same, and the value goes when nothing else is left in
//                                    it (add made it)
//
// Exit status: 0 written; 3 written, and the value was made (add); 1 nothing to do; 2 failed,
// nothing written. The installer prints its own words for each, in the user's language.
// The value keeps its type (REG_EXPAND_SZ, or REG_SZ where the user has one); a new one is
// REG_EXPAND_SZ, as Windows makes it. Every program is told of the change (WM_SETTINGCHANGE).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum Status { Written = 0, NothingToDo = 1, Failed = 2, WrittenAndMade = 3 };

struct PathValue {
  bool present = false;
  DWORD type = REG_EXPAND_SZ;
  std::wstring text;
};

// The whole value, read again while it grows between the size asked and the read.
std::optional<PathValue> readPath(HKEY key) {
  PathValue value;
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD type = 0;
    DWORD bytes = 0;
    LONG status = RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return value;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    std::vector<BYTE> data(bytes + sizeof(wchar_t));
    DWORD got = bytes;
    status = RegQueryValueExW(key, L"Path", nullptr, &type, data.data(), &got);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || got > bytes)
      return std::nullopt;
    // A stored string need not end in a zero, and may end in more than one.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), got / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    if (text.find(L'\0') != std::wstring::npos) return std::nullopt;
    value.present = true;
    value.type = type;
    value.text = std::move(text);
    return value;
  }
  return std::nullopt;
}

bool writePath(HKEY key, const PathValue& value) {
  const auto bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, L"Path", 0, value.type,
                        reinterpret_cast<const BYTE*>(value.text.c_str()), bytes) == ERROR_SUCCESS;
}

void announce() {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                      SMTO_ABORTIFHUNG, 5000, &result);
}

bool sameText(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// An entry as Windows would look it up: variables expanded, no quotes, spaces or trailing
// backslashes around it.
std::wstring normalised(std::wstring_view entry) {
  std::wstring text(entry);
  DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (needed > 0) {
    std::wstring expanded(needed, L'\0');
    DWORD got = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
    if (got > 0 && got <= needed) {
      expanded.resize(got - 1);
      text = std::move(expanded);
    }
  }
  auto trimmed = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'"'; };
  while (!text.empty() && trimmed(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && trimmed(text[start])) ++start;
  text.erase(0, start);
  while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  return text;
}

struct Entry {
  size_t start;
  size_t length;
};

std::vector<Entry> entries(const std::wstring& text) {
  std::vector<Entry> found;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(L';', start);
    if (end == std::wstring::npos) {
      found.push_back({start, text.size() - start});
      return found;
    }
    found.push_back({start, end - start});
    start = end + 1;
  }
}

bool holds(const std::wstring& text, const std::wstring& folder) {
  const std::wstring wanted = normalised(folder);
  for (const Entry& entry : entries(text)) {
    if (entry.length > 0 &&
        sameText(normalised(std::wstring_view(text).substr(entry.start, entry.length)), wanted))
      return true;
  }
  return false;
}

Status add(HKEY key, const std::wstring& folder) {
  std::optional<PathValue> value = readPath(key);
  if (!value) return Failed;
  if (holds(value->text, folder)) return NothingToDo;
  const bool made = !value->present;
  // After a trailing separator the folder takes one of its own, so that remove, which takes
  // the separator after an entry where there is one, gives back exactly this text.
  if (value->text.empty())
    value->text = folder;
  else if (value->text.back() == L';')
    value->text += folder + L";";
  else
    value->text += L";" + folder;
  if (!writePath(key, *value)) return Failed;
  announce();
  return made ? WrittenAndMade : Written;
}

Status remove(HKEY key, const std::wstring& folder, bool made) {
  std::optional<PathValue> value = readPath(key);
  if (!value) return Failed;
  if (!value->present) return NothingToDo;
  std::wstring& text = value->text;
  const std::vector<Entry> all = entries(text);
  for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
    if (!sameText(std::wstring_view(text).substr(entry->start, entry->length), folder)) continue;
    size_t start = entry->start;
    size_t end = entry->start + entry->length;
    if (end < text.size())
      ++end;  // its separator after it
    else if (start > 0)
      --start;  // the last entry: the separator before it
    text.erase(start, end - start);
    if (text.empty() && made) {
      if (RegDeleteValueW(key, L"Path") != ERROR_SUCCESS) return Failed;
    } else if (!writePath(key, *value)) {
      return Failed;
    }
    announce();
    return Written;
  }
  return NothingToDo;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Failed;
  const std::wstring action = argv[1];
  const std::wstring folder = argv[2];
  const bool made = argc > 3 && std::wstring(argv[3]) == L"--made";
  if (folder.empty() || folder.find(L';') != std::wstring::npos) return Failed;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Environment", 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return Failed;
  Status status = Failed;
  if (action == L"add")
    status = add(key, folder);
  else if (action == L"remove")
    status = remove(key, folder, made);
  RegCloseKey(key);
  return status;
}
