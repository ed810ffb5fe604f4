#include "app/Umain.h"
#include "platform/HostFacts.h"

// The choice of the PC's network adapter that MySocket works through.

namespace tovik {

void TFrmMain::FormShow() {
  ListAdapters();
}

// Runs once, when the window is first shown; the lines are never refreshed afterwards.
void TFrmMain::ListAdapters() {
  for (const auto& adapter : AdaptersWithAddress()) {
    CmbAdapters->AddItem(adapter.description + ":" + adapter.address);
  }
}

// The table is read again: line k maps to the k-th listed adapter as the system reports them now.
void TFrmMain::CmbAdaptersClick() {
  const int chosen = CmbAdapters->ItemIndex();
  if (chosen < 0) return;
  const auto listed = AdaptersWithAddress();
  if (chosen >= static_cast<int>(listed.size())) return;
  const AdapterInfo& adapter = listed[static_cast<std::size_t>(chosen)];

  BindMySocket(TcmSocket::get_ip_data(adapter.address.c_str(), cmAdapter));
}

}  // namespace tovik
