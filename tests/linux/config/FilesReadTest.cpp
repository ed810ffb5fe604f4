// The files a command reads whole (CFG.ini, a plan): only regular files, never waiting on one,
// within a bound; and the journal's folder, whose refusal is told as the system gave it.

#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "batch/Journal.h"
#include "batch/Params.h"
#include "batch/Plan.h"
#include "batch/Values.h"
#include "platform/IniFile.h"
#include "support/FormFixture.h"
#include "support/InEnglish.h"
#include "unit/config/Scratch.h"

namespace tovik {
namespace {

using test::InEnglish;
using test::ScratchFolder;
using test::WriteBytes;

std::string Refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(read)";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A FIFO with no writer would block an open or a read for good; a folder or a device is no file.
// Each reader refuses them at once and names what it found.
TEST(FilesRead, OnlyRegularFilesAreReadAndNoneBlocks) {
  InEnglish english;
  ScratchFolder folder;
  const std::string fifo = folder.Path() + "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  struct Case {
    std::string path, found;
  };
  // (Named members, not a structured binding: clang 14, the sanitizer build's, cannot capture
  // one in a lambda.)
  for (const Case& c : std::vector<Case>{
           {fifo, "a pipe, not a file"},
           {folder.Path(), "a folder, not a file"},
           {"/dev/null", "a device, not a file"},
       }) {
    EXPECT_TRUE(Has(Refusal([&] { IniFile(c.path).ReadString("CFG", "IP"); }), c.found)) << c.path;
    EXPECT_TRUE(Has(Refusal([&] { IniFile(c.path).ReadSection("CFG"); }), c.found)) << c.path;
    EXPECT_TRUE(Has(Refusal([&] { ReadConfigFile(c.path); }), c.found)) << c.path;
    EXPECT_EQ(Refusal([&] { ReadPlan(c.path); }),
              "--plan: no such file (or not a regular file): " + c.path);
  }
}

TEST(FilesRead, AFileFarOverAnyRealOneIsRefusedUnread) {
  InEnglish english;
  ScratchFolder folder;
  const std::string cfg = folder.Path() + "CFG.ini";
  WriteBytes(cfg, "[CFG]\r\nPort=1\r\n" + std::string(IniFile::kMaxBytes, '\n'));
  const std::string expected = cfg + ": " + std::to_string(IniFile::kMaxBytes + 15) +
                               " bytes; a settings file holds at most 1048576 bytes";
  EXPECT_EQ(Refusal([&] { IniFile(cfg).ReadSection("CFG"); }), expected);
  EXPECT_EQ(Refusal([&] { ReadConfigFile(cfg); }), "cannot read " + expected);

  // Just under the bound it is read, all keys from one read.
  WriteBytes(cfg,
             "[CFG]\r\nPort=1\r\n" + std::string(IniFile::kMaxBytes - 40, '\n') + "DPort=2\r\n");
  const IniSection section = IniFile(cfg).ReadSection("CFG");
  EXPECT_EQ(section.Find("port"), "1");
  EXPECT_EQ(section.Find("DPORT"), "2");
  EXPECT_EQ(section.Find("IP"), std::nullopt);
}

// A value no window writes is quoted short in the refusal, not echoed whole.
TEST(FilesRead, ALongConfigValueIsQuotedShort) {
  InEnglish english;
  ScratchFolder folder;
  const std::string cfg = folder.Path() + "CFG.ini";
  WriteBytes(cfg, "[CFG]\r\nDPort=" + std::string(100000, 'x') + "\r\nPort=1\r\n");
  const std::string refusal = Refusal([&] { ReadConfigFile(cfg); });
  EXPECT_TRUE(Has(refusal, "100000 bytes, too long for any value ('" + std::string(80, 'x') +
                               "...' (100000 bytes))"))
      << refusal;
  EXPECT_LT(refusal.size(), 300u);
}

TEST(FilesRead, AJournalFolderThatCannotBeMadeIsToldWithItsReason) {
  ScratchFolder folder;
  if (!folder.CanRefuseWrites()) GTEST_SKIP() << "no read-only mount here";
  folder.MakeReadOnly();
  Journal journal;
  std::string error;
  EXPECT_FALSE(journal.Open(folder.Path() + "state/tovik/journal.jsonl", true, error));
  EXPECT_EQ(error, std::strerror(EROFS));
}

// The window's restore on a FIFO: refused at once, in a box, with every box as it was.
class WindowRestoreTest : public FormFixture {
 protected:
  InEnglish english;
  ScratchFolder folder;
};

TEST_F(WindowRestoreTest, AFifoInPlaceOfTheSettingsFileIsRefusedAtOnce) {
  host.exeFolder = folder.Path();
  const std::string cfg = folder.Path() + "CFG.ini";
  ASSERT_EQ(mkfifo(cfg.c_str(), 0600), 0) << std::strerror(errno);
  form->Edt_Port->SetText("4001");
  loop.Dispatch([this] { form->N10->Click(); });
  EXPECT_EQ(form->Edt_Port->Text(), "4001");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(Has(dialogs.boxes[0].text, cfg + ": a pipe, not a file")) << dialogs.boxes[0].text;
}

}  // namespace
}  // namespace tovik
