#pragma once
// The fixture for unit tests of the window's logic: a fresh MyClass, a bench PC ("bench-pc",
// 198.18.0.1, 02:00:c6:12:00:01) on the virtual clock with an in-memory network and a fake serial
// device, and the main window built on them (MySocket bound to 198.18.0.1:5000).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Umain.h"
#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/Application.h"
#include "platform/virtual/BenchPc.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/DriveSession.h"

namespace tovik {

struct FormFixture : ::testing::Test {
  VirtualLoop loop;
  RecordingDialogs dialogs;
  TApplication app{loop, dialogs};
  FakeHost host;
  FakeNetwork net{loop};
  FakeSerialDevice* serial = nullptr;  // owned by the form's ComPort
  std::unique_ptr<TFrmMain> form;

  static constexpr std::uint32_t kPcIp = kBenchPcIp;  // host name "bench-pc" resolves to it
  static constexpr const char* kPcMac = kBenchPcMac;
  static constexpr const char* kPcInterface = kBenchPcInterface;

  void SetUp() override;
  void TearDown() override;
  std::vector<std::string> Memo() const;  // MemoInfo lines
};

}  // namespace tovik
