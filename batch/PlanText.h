#pragma once
// A plan file's bytes as the program's UTF-8 text. Plans come from editors and spreadsheets: UTF-8
// with or without a byte-order mark, UTF-16 with one (a spreadsheet's "Unicode Text"), or GBK
// (CP936, what a spreadsheet saves as CSV on a Chinese Windows PC). What cannot be read for sure
// is refused, naming its first line, before anything is sent.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Texts.h"

namespace tovik {

enum class PlanEncoding {
  Guess,  // UTF-8 when the file is UTF-8 throughout, else GBK when it is GBK throughout
  Utf8,
  Gbk,
};

// The encoding `--encoding` names: "utf-8" (or "utf8"), "gbk" (or "cp936"), in any case.
std::optional<PlanEncoding> PlanEncodingNamed(std::string_view name);

// The text of `data`. A byte-order mark decides (UTF-8, UTF-16 LE or BE). Without one, a guess
// takes a file that is UTF-8 throughout as UTF-8, and one that is GBK throughout as GBK (`note`
// then says so once); a file whose lines are UTF-8 but for some, or that is neither, is refused.
// Throws UsageError naming the first line that does not read.
std::string PlanText(std::string data, const std::string& path, PlanEncoding encoding,
                     std::optional<Message>* note);

}  // namespace tovik
