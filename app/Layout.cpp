#include <cstddef>
#include <iterator>

#include "app/Umain.h"

// Positions and sizes of every control, in pixels relative to its parent, at 96 dots per inch. The
// client area is TFrmMain::kClientWidth x kClientHeight: the module side on the left (GroupBox2,
// 375 wide, with the module's serial parameters in GroupBox5 at its bottom) and the log on the
// right (GroupBox3, the memo 512 high at its bottom).

namespace tovik {

namespace {

constexpr int kGap = 2;
constexpr int kLeftWidth = 375;
constexpr int kInnerHeight = TFrmMain::kClientHeight - 2 * kGap;

// One parameter row: caption above the value, the query button under its left half, the set button
// under its right half.
constexpr int kValueWidth = 153;
constexpr int kButtonWidth = 72;
constexpr int kRowPitch = 60;

struct Row {
  TLabel* label;
  TControl* value;
  TButton* query;
  TButton* set;
};

void PlaceRow(int left, int top, const Row& row) {
  row.label->SetBounds(left, top, kValueWidth, 16);
  row.value->SetBounds(left, top + 16, kValueWidth, 21);
  row.query->SetBounds(left, top + 39, row.set->Visible() ? kButtonWidth : kValueWidth, 20);
  row.set->SetBounds(left + kValueWidth - kButtonWidth, top + 39, kButtonWidth, 20);
}

}  // namespace

void TFrmMain::ApplyLayout() {
  GroupBox1->SetBounds(0, 0, kClientWidth, kClientHeight);
  GroupBox2->SetBounds(kGap, kGap, kLeftWidth, kInnerHeight);
  GroupBox3->SetBounds(kGap + kLeftWidth + 4, kGap, kClientWidth - kLeftWidth - 4 - 2 * kGap,
                       kInnerHeight);

  // Module side: adapters over the whole width, the module list with the action buttons beside it.
  CmbAdapters->SetBounds(8, 18, kLeftWidth - 16, 22);
  GroupBox4->SetBounds(8, 44, 225, 129);
  ListBoxIP->SetBounds(6, 18, 225 - 12, 129 - 24);
  const int actionLeft = 8 + 225 + 12;
  const int actionWidth = kLeftWidth - actionLeft - 10;
  But_UDPFind->SetBounds(actionLeft, 50, actionWidth, 26);
  But_Read->SetBounds(actionLeft, 80, actionWidth, 26);
  But_Default->SetBounds(actionLeft, 110, actionWidth, 26);
  But_OneKey->SetBounds(actionLeft, 140, actionWidth, 26);

  // Parameter rows in two columns, in the order of the window's list; a row without a set button
  // (the MAC address cannot be set) gives its query button the whole width of the value.
  const int leftColumn = 14;
  const int rightColumn = kLeftWidth - 14 - kValueWidth - 10;
  const int firstRow = 180;
  const Row rows[] = {
#define TOVIK_GRID_ROW(param, label, kind, value, query, set, content) {label, value, query, set},
      TOVIK_PARAM_CONTROLS(TOVIK_GRID_ROW, TOVIK_NO_PARAM_BUTTON, TOVIK_NO_PARAM_BUTTON)
#undef TOVIK_GRID_ROW
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const int left = i % 2 == 0 ? leftColumn : rightColumn;
    const int top = firstRow + static_cast<int>(i / 2) * kRowPitch;
    PlaceRow(left, top, rows[i]);
  }

  // The module's serial parameters: two columns of caption and value, the buttons under them. The
  // captions are wide enough for "Data bits" with room before its box.
  const int serialHeight = 105;
  GroupBox5->SetBounds(8, kInnerHeight - serialHeight - 4, kLeftWidth - 16, serialHeight);
  const int captionWidth = 62, boxWidth = 104;
  const int leftCaption = 12, rightCaption = 186;
  Label_Baud->SetBounds(leftCaption, 24, captionWidth, 16);
  Cmb_Baud->SetBounds(leftCaption + captionWidth, 20, boxWidth, 21);
  Label_DataBit->SetBounds(rightCaption, 24, captionWidth, 16);
  Cmb_DataBit->SetBounds(rightCaption + captionWidth, 20, boxWidth, 21);
  Label_StopBit->SetBounds(leftCaption, 51, captionWidth, 16);
  Cmb_StopBit->SetBounds(leftCaption + captionWidth, 47, boxWidth, 21);
  Label_Parity->SetBounds(rightCaption, 51, captionWidth, 16);
  Cmb_Parity->SetBounds(rightCaption + captionWidth, 47, boxWidth, 21);
  But_UARTCheck->SetBounds(leftCaption + captionWidth, 76, boxWidth, 22);
  But_SetUART->SetBounds(rightCaption + captionWidth, 76, boxWidth, 22);

  // Log side: clear and version controls at the top, the memo 512 high at the bottom.
  const int logWidth = GroupBox3->GetBounds().width;
  But_Clear->SetBounds(8, 22, 75, 26);
  But_ReadVer->SetBounds(90, 22, 90, 26);
  Label_Ver->SetBounds(188, 26, 34, 18);
  LaVersion->SetBounds(224, 24, logWidth - 224 - 8, 22);
  Cmb_ComBaud->SetBounds(8, 50, 100, 21);
  const int memoHeight = 512;
  MemoInfo->SetBounds(8, kInnerHeight - memoHeight - 8, logWidth - 16, memoHeight);
}

}  // namespace tovik
