# Writes one system's manual page from docs/*.1, which serve Linux and Windows alike: a part only
# one system's page holds lies between the roff comment lines
#   .\" {linux          or          .\" {windows
#   ...                             ...
#   .\" }                           .\" }
# (the markers are comments, so an unprocessed page still reads). Parts do not nest.
#   awk -v os=linux|windows -f manual-for.awk PAGE.1 > PAGE.1
BEGIN {
  if (os != "linux" && os != "windows") fail("os must be linux or windows")
}
function fail(why) {
  printf "manual-for: %s:%d: %s\n", FILENAME, FNR, why > "/dev/stderr"
  failed = 1
  exit 1
}
/^\.\\" \{/ {
  if (part != "") fail("a part inside a part")
  part = substr($0, 6)
  if (part != "linux" && part != "windows") fail("unknown part " part)
  next
}
/^\.\\" \}$/ {
  if (part == "") fail("a part's end without its start")
  part = ""
  next
}
part == "" || part == os
END {
  if (!failed && part != "") fail("the " part " part does not end")
}
