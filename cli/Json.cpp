/*
 * Lays out a nlohmann::json value by hand. Write recurses through arrays and objects, and every
 * scalar and key goes through dump with invalid UTF-8 replaced. When indented, each level adds
 * four spaces; otherwise nothing separates the tokens but commas and colons.
 */
#include "cli/Json.h"

namespace tovik::cli {

namespace {

std::string Scalar(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Write(const Json& value, std::string& out, int level, bool indented) {
  const bool array = value.is_array();
  if (!array && !value.is_object()) {
    out += Scalar(value);
    return;
  }
  out += array ? '[' : '{';
  if (indented) out += '\n';
  const std::string inner(indented ? 4 * (level + 1) : 0, ' ');
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += indented ? ",\n" : ",";
    first = false;
    out += inner;
    if (!array) out += Scalar(Json(it.key())) + (indented ? ": " : ":");
    Write(it.value(), out, level + 1, indented);
  }
  // An empty container at level 0 comes out as "[", a newline, then "]", so its brackets sit on
  // separate lines, as scripts expect.
  if (indented && !first) out += '\n';
  if (indented) out += std::string(4 * level, ' ');
  out += array ? ']' : '}';
}

}  // namespace

std::string JsonText(const Json& document, bool indented) {
  std::string out;
  Write(document, out, 0, indented);
  if (indented) out += '\n';
  return out;
}

}  // namespace tovik::cli
