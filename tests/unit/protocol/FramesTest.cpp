// Frames on the wire and the checks a set operation makes before anything leaves: lengths, the
// envelope, the argument encodings, and the refusals of values a module could not take.

#include <gtest/gtest.h>

#include "ProtocolFixture.h"

namespace tovik {
namespace {

// Adds nothing to ProtocolFixture; it only gives the plain frame tests their own suite name.
struct Frames : ProtocolFixture {};

TEST_F(Frames, UdpFramesCarryTheEnvelopeAndExactlyTheTextsBytes) {
  ChooseModule();
  form->But_IPCheck->Click();
  loop.AdvanceBy(50);
  form->But_GATEWAY->Click();
  ASSERT_EQ(net.sent.size(), 2u);
  // The envelope is the module's MAC in angle brackets, a comma, the local MAC in angle brackets
  // and a comma: 19 + 1 + 19 + 1 = 40 bytes. "AT+IP=?\r\n" adds 9, giving the 49 checked below.
  EXPECT_EQ(net.sent[0].payload, "<AC:12:34:56:78:9A>,<02:00:c6:12:00:01>,AT+IP=?\r\n");
  EXPECT_EQ(net.sent[0].payload.size(), 49u);
  EXPECT_EQ(net.sent[1].payload,
            "<AC:12:34:56:78:9A>,<02:00:c6:12:00:01>,AT+GATEWAY=192.168.1.1\r\n");
  EXPECT_EQ(net.sent[1].payload.size(), 64u);
  for (const auto& d : net.sent) {
    // A payload holds exactly the text's bytes, so no terminating NUL may leave with it.
    EXPECT_EQ(d.payload.find('\0'), std::string::npos);
    // Every datagram goes to the broadcast address, from port 5000 to port 5000.
    EXPECT_EQ(d.to.ip, 0xFFFFFFFFu);
    EXPECT_EQ(d.to.port, 5000);
    EXPECT_EQ(d.from.port, 5000);
  }
}

TEST_F(Frames, ModuleAddressGoesBackAsSentAndAnEmptyLocalMacLeavesItsFieldEmpty) {
  // Holds a dash, a space and CP936 bytes. The frame must carry it byte for byte, neither
  // reformatted as a MAC nor converted.
  const std::string oddAddress = "ac-12 \xB2\xE2";  // not reformatted, not converted
  ChooseModule(oddAddress);
  // With no local MAC, its brackets stay in the frame and are left empty, as in "<>".
  form->MyClass.LocalMac.clear();
  form->DCHP_Model->SetItemIndex(1);
  form->But_SetDCHP->Click();
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].payload, "<" + oddAddress + ">,<>,AT+DCHP=1\r\n");
}

// One serial case. prepare sets the controls, button is a pointer to the member to click, and sent
// is the line expected before the CR LF that the test appends.
struct Encoding {
  const char* name;
  std::function<void(TFrmMain&)> prepare;
  TButton* TFrmMain::*button;
  const char* sent;
};

void PrintTo(const Encoding& e, std::ostream* os) {
  *os << e.name;
}

struct ArgumentEncodings : ProtocolFixture, ::testing::WithParamInterface<Encoding> {};

TEST_P(ArgumentEncodings, SerialLineCarriesTheArgument) {
  UseSerial();
  GetParam().prepare(*form);
  (form.get()->*GetParam().button)->Click();
  ASSERT_EQ(serial->written.size(), 1u);
  EXPECT_EQ(serial->written[0], std::string(GetParam().sent) + "\r\n");
  // No box means the value was accepted and not refused.
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The expected texts show the mappings. Stop bits 1.5 and parity Even both go out as 2. Typed baud
// and data bits go through as typed. Seven Chinese characters at 2 CP936 bytes each plus "A" make
// 15 bytes, the most a name may hold.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentEncodings,
    ::testing::Values(
        Encoding{"InitialModel", [](TFrmMain&) {}, &TFrmMain::But_Model, "AT+MODEL=0"},
        Encoding{"UdpServer", [](TFrmMain& f) { f.Cmb_Model->SetItemIndex(3); },
                 &TFrmMain::But_Model, "AT+MODEL=3"},
        Encoding{"InitialUart", [](TFrmMain&) {}, &TFrmMain::But_SetUART, "AT+UART=110,8,0,0"},
        Encoding{"UartOnePointFiveEven",
                 [](TFrmMain& f) {
                   f.Cmb_Baud->SetText("9600");
                   f.Cmb_StopBit->SetText("1.5");
                   f.Cmb_Parity->SetText("Even");
                 },
                 &TFrmMain::But_SetUART, "AT+UART=9600,8,2,2"},
        Encoding{"TypedBaudAndDataBits",
                 [](TFrmMain& f) {
                   f.Cmb_Baud->SetText("230400");
                   f.Cmb_DataBit->SetText("7");
                 },
                 &TFrmMain::But_SetUART, "AT+UART=230400,7,0,0"},
        Encoding{"DhcpOn", [](TFrmMain& f) { f.DCHP_Model->SetItemIndex(1); },
                 &TFrmMain::But_SetDCHP, "AT+DCHP=1"},
        Encoding{"EmptyPortSentUnchanged", [](TFrmMain& f) { f.Edt_Port->SetText(""); },
                 &TFrmMain::But_Port, "AT+PORT="},
        Encoding{"FifteenByteName", [](TFrmMain& f) { f.Edt_Name->SetText("一二三四五六七A"); },
                 &TFrmMain::But_SetName,
                 "AT+NAME=\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9"
                 "\xC6\xDF"
                 "A"},
        Encoding{"Default", [](TFrmMain&) {}, &TFrmMain::But_Default, "AT+DEFAULT"}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused value: prepare sets the control, button is clicked, and text is the only box
// expected.
struct Refusal {
  const char* name;
  std::function<void(TFrmMain&)> prepare;
  TButton* TFrmMain::*button;
  const char* text;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

struct Refusals : ProtocolFixture, ::testing::WithParamInterface<Refusal> {};

// A refused value: one box (caption "提示", stop icon, OK), nothing sent, stored or logged, on
// either channel.
TEST_P(Refusals, ValueAModuleCannotTakeIsRefusedBeforeAnythingHappens) {
  // Each case runs on both channels, so neither one may skip the checks.
  for (bool serialLine : {false, true}) {
    SCOPED_TRACE(serialLine ? "serial" : "udp");
    if (serialLine) {
      UseSerial();
    } else {
      ChooseModule();
    }
    // An IP query is left pending so that the test can show a refusal does not disturb the
    // session's step.
    DriveTo(form->Session(), QuerySend(Param::IP));  // in hand, nothing sent yet
    // A sentinel that a set operation would overwrite if it went ahead.
    form->MyClass.SelectedMac = "kept";
    GetParam().prepare(*form);
    // The log's length before the click; it must not grow.
    const auto lines = Memo().size();
    dialogs.boxes.clear();
    (form.get()->*GetParam().button)->Click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, GetParam().text);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Stop);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(serial->written.empty());
    EXPECT_EQ(form->Session().Pending(), QuerySend(Param::IP));
    EXPECT_EQ(form->MyClass.SelectedMac, "kept");
    EXPECT_EQ(Memo().size(), lines);
    // Neither timer may start, since nothing is waiting for an answer.
    EXPECT_FALSE(form->TimerOut->Enabled());
    EXPECT_FALSE(form->TimerPortRes->Enabled());
  }
}

// ก has no GBK form, so any field holding it is refused. A gateway of 47 + 40 = 87 bytes, and a
// baud of 100 bytes, both overflow the 99-byte frame.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        Refusal{"NameOfSixteenBytes", [](TFrmMain& f) { f.Edt_Name->SetText("一二三四五六七八"); },
                &TFrmMain::But_SetName, "设备名称不能超过15个字节"},
        Refusal{"NameOutsideCp936", [](TFrmMain& f) { f.Edt_Name->SetText("pump😀"); },
                &TFrmMain::But_SetName, "设备名称含有GBK编码以外的字符，无法发送！"},
        Refusal{"GatewayOutsideCp936", [](TFrmMain& f) { f.Edt_GATEWAY->SetText("192.168.1.1ก"); },
                &TFrmMain::But_GATEWAY, "网关IP含有GBK编码以外的字符，无法发送！"},
        Refusal{"BaudOutsideCp936", [](TFrmMain& f) { f.Cmb_Baud->SetText("9600ก"); },
                &TFrmMain::But_SetUART, "波特率含有GBK编码以外的字符，无法发送！"},
        Refusal{"TypedWorkMode", [](TFrmMain& f) { f.Cmb_Model->SetText("TCP"); },
                &TFrmMain::But_Model, "请从列表中选择工作模式！"},
        Refusal{"TypedDhcpMode", [](TFrmMain& f) { f.DCHP_Model->SetText("on"); },
                &TFrmMain::But_SetDCHP, "请从列表中选择DHCP模式！"},
        Refusal{"EmptyDataBits", [](TFrmMain& f) { f.Cmb_DataBit->SetText(""); },
                &TFrmMain::But_SetUART, "请从列表中选择数据位！"},
        Refusal{"TypedStopBits", [](TFrmMain& f) { f.Cmb_StopBit->SetText("3"); },
                &TFrmMain::But_SetUART, "请从列表中选择停止位！"},
        Refusal{"TypedParity", [](TFrmMain& f) { f.Cmb_Parity->SetText("Mark"); },
                &TFrmMain::But_SetUART, "请从列表中选择校验！"},
        Refusal{"GatewayBeyondTheFrameLimit",
                [](TFrmMain& f) { f.Edt_GATEWAY->SetText(std::string(47 + 40, '1')); },
                &TFrmMain::But_GATEWAY, "网关IP太长，设置命令不能超过99个字节！"},
        Refusal{"BaudBeyondTheFrameLimit",
                [](TFrmMain& f) { f.Cmb_Baud->SetText(std::string(100, '9')); },
                &TFrmMain::But_SetUART, "波特率太长，设置命令不能超过99个字节！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frames, FrameLimitIsNinetyNineBytesWholeFrameCounted) {
  ChooseModule();
  // 40 bytes of envelope, "AT+GATEWAY=" 11 and CR LF 2: the gateway may hold 46 bytes.
  form->Edt_GATEWAY->SetText(std::string(46, '1'));
  form->But_GATEWAY->Click();
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].payload.size(), 99u);
  // 47 bytes make a 100-byte frame. It is refused with one box, and the count of sent frames stays
  // at 1.
  form->Edt_GATEWAY->SetText(std::string(47, '1'));
  form->But_GATEWAY->Click();
  EXPECT_EQ(net.sent.size(), 1u);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "网关IP太长，设置命令不能超过99个字节！");
  // A Chinese character counts its two CP936 bytes.
  form->Edt_GATEWAY->SetText(std::string(44, '1') + "网");
  form->But_GATEWAY->Click();
  // 44 + 2 = 46 bytes fits exactly, so this frame goes out.
  EXPECT_EQ(net.sent.size(), 2u);
}

TEST_F(Frames, AnOverlongModuleAddressIsNamedWhenItMakesTheFrameTooLong) {
  // An 80-byte address alone gives an envelope of 82 + 1 + 19 + 1 = 103 bytes, over the limit
  // before any command is added.
  ChooseModule(std::string(80, 'A'));
  form->But_Default->Click();
  form->But_IP->Click();
  EXPECT_TRUE(net.sent.empty());
  // Each click gets its own box naming the address, not the field, since only the address is too
  // long.
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"所选模块的地址太长，设置命令不能超过99个字节！",
                                      "所选模块的地址太长，设置命令不能超过99个字节！"}));
}

TEST_F(Frames, NoSetOrQueryEverSendsSave) {
  ChooseModule();
  for (TButton* b : {form->But_Read, form->But_OneKey, form->But_Default}) {
    b->Click();
    // 8000 ms lets each sequence run to its end, including retries and timeouts.
    loop.AdvanceBy(8000);
  }
  for (const auto& c : SentCommands()) EXPECT_EQ(c.find("SAVE"), std::string::npos);
  // More than 20 datagrams shows the SAVE check above looked at real traffic.
  EXPECT_GT(net.sent.size(), 20u);
}

}  // namespace
}  // namespace tovik
