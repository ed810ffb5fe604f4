#include "app/Umain.h"
#include "platform/Encoding.h"
#include "protocol/FrameBuilder.h"

namespace tovik {

std::optional<std::string> BuildFrame(std::string_view command, bool serial,
                                      std::string_view moduleAddress, std::string_view localMac) {
  auto bytes = Utf8ToCp936(command);
  if (!bytes) return std::nullopt;
  std::string frame;
  if (!serial) {
    frame.append("<").append(moduleAddress).append(">,<").append(localMac).append(">,");
  }
  frame += *bytes;
  frame += "\r\n";
  return frame;
}

void SendFrame(TFrmMain& form, const std::string& frame) {
  if (MyClass.SerialMode) {
    form.ComPort->WriteStr(frame);
  } else {
    form.MySocket->SendTo(TMYCLASS::TextToIP("255.255.255.255"), 5000, frame.data(),
                          static_cast<int>(frame.size()));
  }
}

void TFrmMain::SendCommand(const std::string& command) {
  // Without a selected module there is no table entry to address; GetSelectedMac then gives an
  // empty address instead of indexing the tables with -1 (the senders' guards keep UDP sends from
  // here).
  auto frame = BuildFrame(command, MyClass.SerialMode, MyClass.GetSelectedMac(), MyClass.LocalMac);
  // Every caller sends catalogue texts or values already checked; a text that still cannot be
  // encoded is not sent at all rather than sent garbled.
  if (!frame) return;
  SendFrame(*this, *frame);
}

}  // namespace tovik
