// The profile file on its own: how keys are found, how one key's write changes the file, and what
// happens when the file system refuses.

#include "platform/IniFile.h"

#include <sys/stat.h>

#include <filesystem>

#include "unit/config/Scratch.h"

namespace tovik {
namespace {

using test::Entries;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

class IniFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  std::string path = folder.Path() + "CFG.ini";
  IniFile file{path};
};

struct ReadCase {
  const char* content;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST_F(IniFileTest, FindsKeysAsProfileFilesAreWritten) {
  const ReadCase cases[] = {
      {"[CFG]\r\nModel=2\r\n", "CFG", "Model", "2"},
      {"[CFG]\nModel=2\n", "CFG", "Model", "2"},                        // LF endings
      {"[cfg]\r\nMODEL=2", "CFG", "Model", "2"},                        // case; no final break
      {"  [ CFG ]  \r\n  Model  =  a b  \r\n", "CFG", "Model", "a b"},  // blanks around
      {"[CFG]\r\nModel=\r\n", "CFG", "Model", ""},
      {"[CFG]\r\nModel=1=2\r\n", "CFG", "Model", "1=2"},
      {"[CFG]\r\n;Model=5\r\nModel=6\r\n", "CFG", "Model", "6"},  // a comment is no key
      {"[CFG]\r\nModel=1\r\nmodel=2\r\n", "CFG", "Model", "1"},   // the first one counts
      {"[A]\r\nModel=1\r\n[CFG]\r\nModel=2\r\n", "CFG", "Model", "2"},
      {"[CFG]\r\nModel=1\r\n[CFG]\r\nIP=2\r\n", "CFG", "IP", std::nullopt},  // first section only
      {"Model=1\r\n[CFG]\r\n", "CFG", "Model", std::nullopt},  // a key before any section
      {"[CFG]\r\nIP=1\r\n", "CFG", "Model", std::nullopt},
      {"[Other]\r\nModel=1\r\n", "CFG", "Model", std::nullopt},
      {"", "CFG", "Model", std::nullopt},
      // CP936: the second byte of a character may be ']' or a letter; it is neither a bracket nor
      // folded ("\x81\x41" and "\x81\x61" are two different characters).
      {"[\x81\x5D]\r\nK=1\r\n", "\x81\x5D", "K", "1"},
      {"[S]\r\n\x81\x41=1\r\n", "S", "\x81\x61", std::nullopt},
      {"[S]\r\nK=\xD6\xD0\xCE\xC4\r\n", "S", "K", "\xD6\xD0\xCE\xC4"},
      // A byte-order mark before the first section is read past.
      {"\xEF\xBB\xBF[CFG]\r\nModel=2\r\n", "CFG", "Model", "2"},
      // Stray CRs end a line's text: a value never reads back with a CR in it.
      {"[CFG]\r\nParity=0\r", "CFG", "Parity", "0"},
      {"[CFG]\r\nParity=0\r\r\nModel=1\r\n", "CFG", "Parity", "0"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.content);
    EXPECT_EQ(file.ReadString(c.section, c.key), c.expected) << c.content;
  }
}

TEST_F(IniFileTest, MissingFileOrFolderReadsAsNoKey) {
  EXPECT_EQ(file.ReadString("CFG", "Model"), std::nullopt);
  WriteBytes(folder.Path() + "plain", "x");
  EXPECT_EQ(IniFile(folder.Path() + "plain/CFG.ini").ReadString("CFG", "Model"), std::nullopt);
}

struct WriteCase {
  const char* before;
  const char* key;
  const char* value;
  const char* after;
};

TEST_F(IniFileTest, WritingAKeyChangesOnlyItsLine) {
  const WriteCase cases[] = {
      // New file, new section.
      {nullptr, "Model", "0", "[CFG]\r\nModel=0\r\n"},
      // Replaced in place; the file's spelling of the key and the other lines stay byte for byte.
      {"; c\n[cfg]\nmodel = 1\nIP=1\n", "Model", "3", "; c\n[cfg]\nmodel=3\r\nIP=1\n"},
      // Added after the section's last key, before the blank line and the next section.
      {"[CFG]\r\nA=1\r\n;note\r\n\r\n[B]\r\nX=1\r\n", "Mask", "m",
       "[CFG]\r\nA=1\r\nMask=m\r\n;note\r\n\r\n[B]\r\nX=1\r\n"},
      // A section without keys gets the key right under its header.
      {"[CFG]\n[B]\n", "IP", "1", "[CFG]\nIP=1\r\n[B]\n"},
      // A last line without a line break gets one before the new line.
      {"[CFG]\r\nA=1", "B", "2", "[CFG]\r\nA=1\r\nB=2\r\n"},
      {"[CFG]\r\nA=1", "A", "2", "[CFG]\r\nA=2\r\n"},
      // Missing section: added at the end.
      {"[B]\nX=1", "IP", "1", "[B]\nX=1\r\n[CFG]\r\nIP=1\r\n"},
      // A last line ending in a lone CR gets only its LF: the line it does not own stays
      // "Parity=0" (it once became "Parity=0\r\r\n", which read back as "0\r").
      {"[CFG]\r\nParity=0\r", "Model", "1", "[CFG]\r\nParity=0\r\nModel=1\r\n"},
      {"[B]\r\nX=1\r", "IP", "1", "[B]\r\nX=1\r\n[CFG]\r\nIP=1\r\n"},
      // A byte-order mark stays where it is.
      {"\xEF\xBB\xBF[CFG]\r\nA=1\r\n", "A", "2", "\xEF\xBB\xBF[CFG]\r\nA=2\r\n"},
      {"\xEF\xBB\xBF", "A", "2", "\xEF\xBB\xBF[CFG]\r\nA=2\r\n"},
      // Double-byte value bytes go in as given.
      {"[CFG]\r\n", "N", "\xD6\xD0", "[CFG]\r\nN=\xD6\xD0\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    if (c.before) WriteBytes(path, c.before);
    file.WriteString("CFG", c.key, c.value);
    EXPECT_EQ(ReadBytes(path), c.after) << (c.before ? c.before : "(no file)");
  }
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"CFG.ini"}) << "no temporary left";
}

TEST_F(IniFileTest, ReplacedFileKeepsItsModeAndALinkStaysALink) {
  WriteBytes(folder.Path() + "real.ini", "[CFG]\r\nA=1\r\n");
  ::chmod((folder.Path() + "real.ini").c_str(), 0640);
  std::filesystem::create_symlink("real.ini", path);

  file.WriteString("CFG", "A", "2");

  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadBytes(folder.Path() + "real.ini"), "[CFG]\r\nA=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, LineBreakInAValueIsRefusedAndTheFileStays) {
  WriteBytes(path, "[CFG]\r\nA=1\r\n");
  for (const char* value : {"1\r\n[Evil]", "1\nB=2", "1\r"}) {
    EXPECT_THROW(file.WriteString("CFG", "A", value), IniFileError) << value;
  }
  EXPECT_EQ(ReadBytes(path), "[CFG]\r\nA=1\r\n");
}

TEST_F(IniFileTest, RefusalsNameTheFileAndChangeNothing) {
  // The folder part is a plain file: nothing can be created there.
  WriteBytes(folder.Path() + "plain", "x");
  const std::string inFile = folder.Path() + "plain/CFG.ini";
  try {
    IniFile(inFile).WriteString("CFG", "A", "1");
    ADD_FAILURE() << "write into a file's path succeeded";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.Path(), inFile);
    EXPECT_EQ(e.Reason(), std::strerror(ENOTDIR));
    EXPECT_NE(std::string(e.what()).find(inFile), std::string::npos);
  }

  // A CFG.ini that cannot be read is neither taken for a missing one nor overwritten.
  std::filesystem::create_directory(path);
  EXPECT_THROW(file.ReadString("CFG", "A"), IniFileError);
  EXPECT_THROW(file.WriteString("CFG", "A", "1"), IniFileError);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A full disk in the middle of writing the new content: the old file stays whole and no temporary
// file is left behind.
TEST_F(IniFileTest, FullDiskLeavesTheOldFileWhole) {
  folder.MountTinyTmpfs(64);
  const std::string old = "; kept\r\n[CFG]\r\nA=1\r\n";
  WriteBytes(path, old);
  folder.FillUp();

  try {
    file.WriteString("CFG", "B", std::string(8000, 'v'));
    ADD_FAILURE() << "write on a full disk succeeded";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_EQ(e.Reason(), std::strerror(ENOSPC));
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"CFG.ini", "filler"}));
}

TEST_F(IniFileTest, ReadOnlyFolderRefusesTheWriteAndKeepsTheFile) {
  const std::string old = "[CFG]\r\nA=1\r\n";
  WriteBytes(path, old);
  folder.MakeReadOnly();

  try {
    file.WriteString("CFG", "A", "2");
    ADD_FAILURE() << "write into a read-only folder succeeded";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_EQ(e.Reason(), std::strerror(EROFS));
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(file.ReadString("CFG", "A"), "1");
}

}  // namespace
}  // namespace tovik
