// Saving and restoring the parameter set through the File menu of the window.

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Scratch.h"
#include "platform/Encoding.h"
#include "platform/IniFile.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

using test::Entries;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// The host, with a hook that runs when the configuration folder is asked for the n-th time: the
// file is opened afresh for every key, so this is "just before key n".
struct SteppingHost : FakeHost {
  // Counts every call to ConfigFolder. The count is raised before it is compared, so the first
  // call compares as 1 and a hookAt of 0 never matches, which leaves the hook off.
  int calls = 0;
  int hookAt = 0;
  std::function<void()> hook;
  std::string ConfigFolder() override {
    // The hook fires once, on the exact call numbered hookAt, and before the folder is returned.
    // The key that asked for the folder is therefore written after whatever the hook changed.
    if (++calls == hookAt && hook) hook();
    return exeFolder;
  }
};

// Runs in another current folder for as long as it lives.
class InFolder {
 public:
  // A null buffer with size 0 makes getcwd allocate the path with malloc. That is why the
  // destructor hands old_ to std::free once it has changed back.
  explicit InFolder(const std::string& folder) : old_(getcwd(nullptr, 0)) {
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~InFolder() {
    // Changes back to the saved folder before the buffer is freed, so checks made after the scope
    // see the test's usual current folder.
    EXPECT_EQ(chdir(old_), 0);
    std::free(old_);
  }
  // Copying is deleted so that no two objects free the same old_ buffer or restore the folder
  // twice.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  char* old_;
};

// Builds the expected CP936 file bytes from the UTF-8 literals in this source.
std::string Gbk(const std::string& utf8) {
  return Utf8ToCp936(utf8).value();
}

class ConfigTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // Path() ends in "/", so CfgPath() and the code under test can append "CFG.ini" directly. Each
    // test saves into its own fresh folder.
    host.exeFolder = folder.Path();
  }
  std::string CfgPath() const { return folder.Path() + "CFG.ini"; }

  // The twelve stored values as the form shows them, in key order.
  std::vector<std::string> Shown() const {
    // Combo boxes are stored by index, not by text, so they are shown as the decimal index. A box
    // with no choice shows "-1".
    auto i = [](TComboBox* box) { return std::to_string(box->ItemIndex()); };
    return {i(form->Cmb_Model),      form->Edt_GATEWAY->Text(), form->Edt_MASK->Text(),
            form->Edt_IP->Text(),    form->Edt_DIP->Text(),     form->Edt_Port->Text(),
            form->Edt_DPort->Text(), i(form->Cmb_Baud),         i(form->Cmb_DataBit),
            i(form->Cmb_StopBit),    i(form->Cmb_Parity),       form->Edt_MAC->Text()};
  }
  // Takes values in the same order as Shown(), so FillEveryField(v, ...) followed by Shown() gives
  // back v. DHCP mode and name are not among the stored twelve; they are set here so tests can
  // check that a restore leaves them alone.
  void FillEveryField(const std::vector<std::string>& v, int dhcp, const std::string& name) {
    // std::stoi throws on text without a leading number, so slots 0 and 7 to 10 of v must hold
    // integer text.
    form->Cmb_Model->SetItemIndex(std::stoi(v[0]));
    form->Edt_GATEWAY->SetText(v[1]);
    form->Edt_MASK->SetText(v[2]);
    form->Edt_IP->SetText(v[3]);
    form->Edt_DIP->SetText(v[4]);
    form->Edt_Port->SetText(v[5]);
    form->Edt_DPort->SetText(v[6]);
    form->Cmb_Baud->SetItemIndex(std::stoi(v[7]));
    form->Cmb_DataBit->SetItemIndex(std::stoi(v[8]));
    form->Cmb_StopBit->SetItemIndex(std::stoi(v[9]));
    form->Cmb_Parity->SetItemIndex(std::stoi(v[10]));
    form->Edt_MAC->SetText(v[11]);
    form->DCHP_Model->SetItemIndex(dhcp);
    form->Edt_Name->SetText(name);
  }
  // The lines the memo gained since `before`, without their time stamps.
  std::vector<std::string> LoggedSince(const std::vector<std::string>& before) const {
    std::vector<std::string> added;
    const auto now = Memo();
    // Starts at the old length, so only lines appended since `before` are returned. This relies on
    // the memo only growing in between.
    for (std::size_t i = before.size(); i < now.size(); ++i) {
      // Everything up to and including the first ": " of a line is taken as its stamp and dropped.
      added.push_back(now[i].substr(now[i].find(": ") + 2));
    }
    return added;
  }
  // Clicks a menu item the way the window's loop does, so an exception becomes a box.
  void Click(TMenuItem* item) {
    loop.Dispatch([item] { item->Click(); });
  }

  // One fresh folder per test. Its destructor undoes any mounts and removes the folder with all it
  // holds.
  ScratchFolder folder;
};

// The form's values right after setup, in key order. The byte-for-byte save test shows they are
// what a save of an untouched form writes.
const std::vector<std::string> kInitial = {"0",
                                           "192.168.1.1",
                                           "255.255.255.0",
                                           "192.168.1.199",
                                           "192.168.1.190",
                                           "12345",
                                           "6000",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "4E:17:00:00:00:00"};

TEST_F(ConfigTest, MenuCommandsSitUnderTheirShortcuts) {
  EXPECT_EQ(form->N10->Caption(), "还原配置");
  EXPECT_EQ(form->N10->ShortCut(), "Ctrl+D");
  EXPECT_EQ(form->N11->Caption(), "保存配置");
  EXPECT_EQ(form->N11->ShortCut(), "Ctrl+S");
}

TEST_F(ConfigTest, SavedInitialValuesMatchTheKnownFileByteForByte) {
  ScratchFolder elsewhere;
  const auto memo = Memo();
  {
    // The current folder is changed only inside this block. The save must still land in the host's
    // configuration folder, and the block restores the old folder before the checks.
    InFolder cwd(elsewhere.Path());
    Click(form->N11);
  }
  // A [CFG] section and then the twelve keys in the same order as Shown(), each ending in CRLF.
  EXPECT_EQ(ReadBytes(CfgPath()),
            "[CFG]\r\nModel=0\r\nGateWay=192.168.1.1\r\nMask=255.255.255.0\r\nIP=192.168.1.199\r\n"
            "DIP=192.168.1.190\r\nPort=12345\r\nDPort=6000\r\nBaudRate=0\r\nDataBit=0\r\n"
            "StopBit=0\r\nParity=0\r\nMAC=4E:17:00:00:00:00\r\n");
  EXPECT_TRUE(Entries(elsewhere.Path()).empty()) << "nothing goes to the current folder";
  EXPECT_EQ(LoggedSince(memo), std::vector<std::string>{"配置已保存到 " + CfgPath()});
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The MAC slot holds Chinese text, so the round trip also covers the CP936 conversion of a value.
TEST_F(ConfigTest, RestoreGivesBackTheSavedTwelveAndLeavesDhcpAndName) {
  const std::vector<std::string> saved = {"3",        "10.1.2.254", "255.255.0.0", "10.1.2.3",
                                          "10.1.2.9", "502",        "8899",        "15",
                                          "1",        "3",          "2",           "网关甲"};
  FillEveryField(saved, 0, "123");
  Click(form->N11);
  EXPECT_NE(ReadBytes(CfgPath()).find("MAC=" + Gbk("网关甲") + "\r\n"), std::string::npos)
      << "the file holds CP936 bytes";

  const std::vector<std::string> other = {"1",       "1.1.1.1", "2.2.2.2", "3.3.3.3",
                                          "4.4.4.4", "1",       "2",       "4",
                                          "0",       "1",       "0",       "00:11:22:33:44:55"};
  // Changes every stored value and also DHCP mode and name, so the restore has to overwrite the
  // twelve and must be seen leaving the other two as they now stand.
  FillEveryField(other, 1, "改过");
  // Focus is put elsewhere first, so the check below shows that the restore moves it to MemoInfo.
  form->FocusControl(form->Edt_IP);
  const auto memo = Memo();

  Click(form->N10);

  EXPECT_EQ(Shown(), saved);
  // Index 3 of Cmb_Model and index 15 of Cmb_Baud are expected to read back as these entries,
  // which shows the restore sets the index and not the text.
  EXPECT_EQ(form->Cmb_Model->Text(), "UDP_Server");
  EXPECT_EQ(form->Cmb_Baud->Text(), "460800");
  EXPECT_EQ(form->DCHP_Model->ItemIndex(), 1);
  EXPECT_EQ(form->Edt_Name->Text(), "改过");
  EXPECT_EQ(form->ActiveControl, form->MemoInfo);
  EXPECT_EQ(LoggedSince(memo), std::vector<std::string>{"配置已从 " + CfgPath() + " 还原"});
  EXPECT_TRUE(dialogs.boxes.empty());
}

// With no file, each of the twelve becomes 0. Edits show the text "0"; combo boxes take index 0,
// their first entry, as the checks below show.
TEST_F(ConfigTest, RestoreWithoutAFileGivesZeroAndFirstEntries) {
  const auto memo = Memo();
  Click(form->N10);
  EXPECT_EQ(LoggedSince(memo),
            std::vector<std::string>{"配置文件 " + CfgPath() + " 不存在，各项还原为 0"});
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(form->Cmb_Model->Text(), "TCP_Server");
  EXPECT_EQ(form->Cmb_Baud->Text(), "110");
  EXPECT_EQ(form->Cmb_StopBit->Text(), "0.5");
  EXPECT_FALSE(std::filesystem::exists(CfgPath())) << "restoring creates no file";
  EXPECT_TRUE(dialogs.boxes.empty());
}

// -1 is what a box without choice saves; an index past the list (a hand edit) is shown the same
// way: no choice, empty box.
TEST_F(ConfigTest, StoredIndexChoosesTheEntryOrNothing) {
  struct Case {
    const char* stored;
    int index;
    const char* text;
  } const cases[] = {
      {"2", 2, "UDP"}, {" 1 ", 1, "TCP_Client"}, {"-1", -1, ""}, {"99", -1, ""}, {"4", -1, ""}};
  for (const auto& c : cases) {
    // Resets to index 0 before each case, so a case expecting -1 cannot pass by keeping the
    // previous value.
    form->Cmb_Model->SetItemIndex(0);
    // The file holds only Model. The test checks nothing about the other eleven boxes.
    WriteBytes(CfgPath(), std::string("[CFG]\r\nModel=") + c.stored + "\r\n");
    Click(form->N10);
    EXPECT_EQ(form->Cmb_Model->ItemIndex(), c.index) << c.stored;
    EXPECT_EQ(form->Cmb_Model->Text(), c.text) << c.stored;
  }
  EXPECT_TRUE(dialogs.boxes.empty());

  // A box saved without choice comes back without choice.
  form->Cmb_Parity->SetItemIndex(-1);
  Click(form->N11);
  form->Cmb_Parity->SetItemIndex(1);
  Click(form->N10);
  EXPECT_EQ(form->Cmb_Parity->ItemIndex(), -1);
  EXPECT_EQ(form->Cmb_Parity->Text(), "");
}

TEST_F(ConfigTest, NonNumericComboValueStopsTheRestoreThereWithAMessage) {
  // The cases cover letters, a fraction, hex, a number too large for an int, an empty value and
  // trailing letters. Each one must stop the restore.
  for (const char* bad : {"abc", "1.5", "0x10", "99999999999", "", "5a"}) {
    dialogs.boxes.clear();
    // Starts each case from kInitial, so the boxes after BaudRate visibly keep their old values.
    FillEveryField(kInitial, 0, "123");
    // Lines end in bare LF here, which the restore accepts.
    WriteBytes(CfgPath(), std::string("[CFG]\nModel=2\nGateWay=g\nMask=m\nIP=i\nDIP=d\nPort=p\n"
                                      "DPort=dp\nBaudRate=") +
                              bad + "\nDataBit=1\nStopBit=1\nParity=1\nMAC=x\n");
    Click(form->N10);

    // Model through DPort come from the file. BaudRate and every key after it, MAC included, keep
    // kInitial, so the restore applies keys in order and stops at the bad one.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2", "g", "m", "i", "d", "p", "dp", "0", "0", "0",
                                                 "0", "4E:17:00:00:00:00"}))
        << bad;
    ASSERT_EQ(dialogs.boxes.size(), 1u) << bad;
    const std::string& text = dialogs.boxes[0].text;
    EXPECT_NE(text.find(CfgPath()), std::string::npos) << text;
    EXPECT_NE(text.find("BaudRate"), std::string::npos) << text;
    // The message quotes the bad value in single quotes. This holds even for the empty value,
    // which shows as ''.
    EXPECT_NE(text.find(std::string("'") + bad + "'"), std::string::npos) << text;
  }
}

// A restore reads the file once, as it stands: a file far larger than any settings file changes no
// box and says why; a long bad value is quoted short. (A FIFO in its place: linux/config.)
TEST_F(ConfigTest, RestoreRefusesAFileFarTooLargeAndQuotesABadValueShort) {
  struct Case {
    std::function<void(const std::string&)> make;
    std::string said;
  };
  const std::vector<Case> cases = {
      {[](const std::string& p) {
         // kMaxBytes semicolons after the header make the file longer than IniFile::kMaxBytes. The
         // box must contain the text in `said`.
         WriteBytes(p, "[CFG]\nModel=1\n" + std::string(IniFile::kMaxBytes, ';'));
       },
       "1048576"},
      {[](const std::string& p) { WriteBytes(p, "[CFG]\nModel=" + std::string(5000, 'x') + "\n"); },
       "'" + std::string(80, 'x') + "...'"},
  };
  for (const auto& [make, said] : cases) {
    std::filesystem::remove(CfgPath());
    make(CfgPath());
    dialogs.boxes.clear();
    FillEveryField(kInitial, 0, "123");
    Click(form->N10);
    // Even Model=1, which comes before the oversized part, is not applied, so the file is refused
    // as a whole before any box changes.
    EXPECT_EQ(Shown(), kInitial) << said;
    ASSERT_EQ(dialogs.boxes.size(), 1u) << said;
    EXPECT_NE(dialogs.boxes[0].text.find(said), std::string::npos) << dialogs.boxes[0].text;
    // The box stays under 400 bytes even when the bad value is 5000 characters long.
    EXPECT_LT(dialogs.boxes[0].text.size(), 400u);
  }
}

TEST_F(ConfigTest, HandWrittenFileKeepsEverythingElseAfterASave) {
  // Written in UTF-8 here and stored as CP936, as an editor on the operator's PC would.
  const std::string before =
      "; 配置文件\n[Other]\nmodel=7\nName=中文值\n\n[cfg]\nmodel=3\nGATEWAY = 1.2.3.4\n"
      "; 注释\nmac=旧\nExtra=保留\n\n[Tail]\nx=1\n";
  // Stored as CP936 so that the untouched lines can be compared byte for byte after the save.
  WriteBytes(CfgPath(), Gbk(before));
  Click(form->N11);

  // The section name and existing keys match regardless of case: [cfg], model, GATEWAY and mac are
  // rewritten in place with CRLF and no spaces around "=". Keys not yet present are added after
  // the section's last line. Comments, blank lines, other sections and their LF line ends stay as
  // they were.
  const std::string after =
      "; 配置文件\n[Other]\nmodel=7\nName=中文值\n\n[cfg]\nmodel=0\r\nGATEWAY=192.168.1.1\r\n"
      "; 注释\nmac=4E:17:00:00:00:00\r\nExtra=保留\nMask=255.255.255.0\r\nIP=192.168.1.199\r\n"
      "DIP=192.168.1.190\r\nPort=12345\r\nDPort=6000\r\nBaudRate=0\r\nDataBit=0\r\n"
      "StopBit=0\r\nParity=0\r\n\n[Tail]\nx=1\n";
  EXPECT_EQ(ReadBytes(CfgPath()), Gbk(after));

  // And it reads back: the keys of [Other] are not mistaken for ours.
  FillEveryField({"1", "", "", "", "", "", "", "1", "1", "1", "1", ""}, 0, "123");
  Click(form->N10);
  EXPECT_EQ(Shown(), kInitial);
}

// The file system (or the file's character set) refuses key n of the save: one box names the file,
// the keys before it stay in the file, nothing after it is tried, and the form is untouched.
TEST_F(ConfigTest, RefusedWriteStopsTheSaveAndKeepsWhatWasWritten) {
  if (!ScratchFolder::CanRefuseWrites()) {
    GTEST_SKIP() << "the refusals are made with Linux mounts and read as Linux's errno texts";
  }
  // An existing file with a comment and an old MAC, so the cases can show what a refused save
  // leaves behind.
  const std::string old = "; keep me\r\n[CFG]\r\nMAC=old\r\n";
  const std::string firstThree = "Model=0\r\nGateWay=192.168.1.1\r\nMask=255.255.255.0\r\n";
  const std::string allButMac =
      firstThree +
      "IP=192.168.1.199\r\nDIP=192.168.1.190\r\nPort=12345\r\n"
      "DPort=6000\r\nBaudRate=0\r\nDataBit=0\r\nStopBit=0\r\nParity=0\r\n";
  struct Case {
    const char* name;
    std::function<void(ScratchFolder&, SteppingHost&, TFrmMain&)> arrange;
    std::string reason;
    std::string fileAfter;  // empty: no file at all
    std::vector<std::string> entriesAfter;
  };
  // The folder-is-a-file case fails on the first key and creates nothing. Both hook cases refuse
  // the fourth key, so only Model, GateWay and Mask are appended. The MAC case fails on the last
  // key, after the other eleven.
  const std::vector<Case> cases = {
      {"folder is a file",
       [](ScratchFolder& f, SteppingHost& h, TFrmMain&) {
         WriteBytes(f.Path() + "plain", "x");
         h.exeFolder = f.Path() + "plain/";
       },
       std::strerror(ENOTDIR),
       "",
       {"plain"}},
      {"folder turns read-only before key 4",
       [&old](ScratchFolder& f, SteppingHost& h, TFrmMain&) {
         WriteBytes(f.Path() + "CFG.ini", old);
         h.hookAt = 4;
         h.hook = [&f] { f.MakeReadOnly(); };
       },
       std::strerror(EROFS),
       old + firstThree,
       {"CFG.ini"}},
      {"disk fills before key 4",
       [&old](ScratchFolder& f, SteppingHost& h, TFrmMain&) {
         // The tiny tmpfs is mounted before the old file is written, so that file lives on the
         // mount that FillUp later fills. FillUp leaves a "filler" entry behind.
         f.MountTinyTmpfs(64);
         WriteBytes(f.Path() + "CFG.ini", old);
         h.hookAt = 4;
         h.hook = [&f] { f.FillUp(); };
       },
       std::strerror(ENOSPC),
       old + firstThree,
       {"CFG.ini", "filler"}},
      {"MAC that CP936 cannot hold",
       [&old](ScratchFolder& f, SteppingHost&, TFrmMain& form) {
         WriteBytes(f.Path() + "CFG.ini", old);
         form.Edt_MAC->SetText("4E:17:00:00:00:\xF0\x9F\x98\x80");
       },
       "MAC 的值含有 GBK 编码无法保存的字符",
       old + allButMac,
       {"CFG.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the mounts and files of one case cannot affect the next.
    ScratchFolder caseFolder;
    dialogs.boxes.clear();
    FillEveryField(kInitial, 0, "123");
    SteppingHost stepping;
    // Copies the fixture host's state into the stepping host and then points it at the case's own
    // folder.
    static_cast<FakeHost&>(stepping) = host;
    stepping.exeFolder = caseFolder.Path();
    SetHost(&stepping);
    c.arrange(caseFolder, stepping, *form);
    const auto shown = Shown();
    const std::string path = stepping.exeFolder + "CFG.ini";
    const auto memo = Memo();

    Click(form->N11);

    EXPECT_EQ(LoggedSince(memo),
              std::vector<std::string>{"配置文件 " + path + " 无法写入：" + c.reason});

    // The fixture host is put back before any ASSERT can end the test. Otherwise the form would
    // keep a pointer to `stepping`, which is destroyed at the end of this iteration.
    SetHost(&host);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].text, "无法写入配置文件 " + path + "\n" + c.reason);
    if (c.fileAfter.empty()) {
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      EXPECT_EQ(ReadBytes(path), c.fileAfter);
    }
    EXPECT_EQ(Entries(caseFolder.Path()), c.entriesAfter) << "no temporary file left";
    // Only the hook cases count calls. Calls ending exactly at hookAt means no folder was asked
    // for after the refused key.
    if (stepping.hookAt) {
      EXPECT_EQ(stepping.calls, stepping.hookAt) << "no key after the refusal";
    }
    // A failed save changes nothing on the form.
    EXPECT_EQ(Shown(), shown);
  }
}

}  // namespace
}  // namespace tovik
