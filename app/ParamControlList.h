#pragma once
// The window's controls of each parameter, by the names the form keeps for them, in one list: the
// members, their creation (and so the tab order), their places, the handlers and their binding are
// all expanded from it. A button's handler is its name with "Click" after it.
//
//   ROW(param, label, kind, value, query, set, content)
//     one row of the module side's grid, in grid order (left column, right column, next line):
//     caption, value control of type `kind` filled with `content` (the text of an edit box, the
//     list of a combo box), query and set button
//   QUERY(param, button), SET(param, button)
//     the query or set button of a parameter shown in a place of its own (the UART group, the
//     version beside the log)
//
// The value's and the set button's names are those the catalogue gives the row; the form checks
// that at compile time.
#define TOVIK_PARAM_CONTROLS(ROW, QUERY, SET)                                                      \
  ROW(Model, Label_Model, TComboBox, Cmb_Model, But_ModelCheck, But_Model, Listed(WorkModeList())) \
  ROW(IP, Label_IP, TEdit, Edt_IP, But_IPCheck, But_IP, "192.168.1.199")                           \
  ROW(Gateway, Label_GATEWAY, TEdit, Edt_GATEWAY, But_GATEWAYCheck, But_GATEWAY, "192.168.1.1")    \
  ROW(DIP, Label_DIP, TEdit, Edt_DIP, But_DIPCheck, But_DIP, "192.168.1.190")                      \
  ROW(Mask, Label_MASK, TEdit, Edt_MASK, But_MASKCheck, But_MASK, "255.255.255.0")                 \
  ROW(Port, Label_Port, TEdit, Edt_Port, But_PortCheck, But_Port, "12345")                         \
  ROW(MAC, Label_MAC, TEdit, Edt_MAC, But_MACCheck, But_SetMAC, "4E:17:00:00:00:00")               \
  ROW(DPort, Label_DPort, TEdit, Edt_DPort, But_DPortCheck, But_DPort, "6000")                     \
  ROW(DHCP, Label_DCHP, TComboBox, DCHP_Model, But_DCHPCheck, But_SetDCHP, Translated(DhcpList())) \
  ROW(Name, Label_Name, TEdit, Edt_Name, But_NameCheck, But_SetName, "123")                        \
  QUERY(UART, But_UARTCheck)                                                                       \
  SET(UART, But_SetUART)                                                                           \
  QUERY(Version, But_ReadVer)

// For an expansion that takes only some kinds of entry.
#define TOVIK_NO_PARAM_ROW(param, label, kind, value, query, set, content)
#define TOVIK_NO_PARAM_BUTTON(param, button)
