#pragma once
// JSON for the command line's output and plans, on nlohmann-json. Text is laid out as scripts that
// read this tool's output have always seen it: four spaces per level, "key": value, keys in
// alphabetical order, an empty list as "[" and "]" on lines of their own.

#include <nlohmann/json.hpp>
#include <string>

namespace tovik::cli {

using Json = nlohmann::json;

// The document laid out on lines with a newline at its end, or on one line without one. Bytes in
// its strings that are no UTF-8 come out as U+FFFD (a module may send anything).
std::string JsonText(const Json& document, bool indented = true);

}  // namespace tovik::cli
