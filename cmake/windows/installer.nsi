; The Windows installer of Tovik, built by scripts/package-windows with Debian's makensis.
; Defines given on the command line: VERSION (x.y), STAGE (the folder holding tovik.exe,
; tovik-cli.exe, tovik.html, tovik-cli.html, README.md, LICENSE.txt, QUICKSTART.txt and
; tovik.lua), USER_PATH_TOOL (tovik-user-path.exe), OUTFILE, ICON; and SIGN, when the downloads
; are signed: the command that signs a file in place (the installer and the uninstaller).
;
; It installs for all users into Program Files, adds a Start-menu entry and an uninstaller, and,
; only when the user agrees on its own page (or gives /FIREWALL on a silent install), a Windows
; Firewall rule that lets UDP port 5000 in for the two programs: a search sends a broadcast and the
; modules answer from their own addresses, which the firewall drops by default, so without the rule
; a search on a Windows PC finds nothing. A rule counts as made only when the firewall lists it
; afterwards: the finish page says "made" only then, and otherwise why not, with the two commands
; in firewall-rule.txt beside the programs; only a rule made is recorded, so the uninstaller
; removes nothing it did not add. On the same page (or /PATH) the user may have the
; program folder put on their PATH, so tovik-cli runs from any console. The Path is read and written
; by tovik-user-path.exe, carried inside the installer and the uninstaller: NSIS' own registry
; strings end at 1024 characters and read as empty when longer, and a Path written back from such
; a read loses the user's entries. Only an entry the installer added is recorded, and only that
; entry is taken out again.
;
; The uninstaller (uninstall.exe) beside the programs also tells them that they are an installed
; copy: they keep CFG.ini in the user's AppData, never in Program Files.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define PRODUCT "Tovik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovik"
!define SETTINGS_KEY "Software\Tovik"
!define RULE_WINDOW "Tovik: module search and replies (UDP 5000, tovik.exe)"
!define RULE_CLI "Tovik: module search and replies (UDP 5000, tovik-cli.exe)"

!ifdef SIGN
  !finalize '"${SIGN}" "%1"' = 0
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Apache License 2.0"

Var FirewallCheckbox
Var AddFirewallRule
Var PathCheckbox
Var AddToPath
Var FinishText

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
Page custom FirewallPage FirewallPageLeave
!insertmacro MUI_PAGE_INSTFILES
; No "run Tovik now" on the last page: the installer runs elevated, and so would the program,
; which would then keep its CFG.ini in Program Files instead of the user's folder.
; The progress page stays until Next, so its log (netsh's answers among it) can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "$FinishText"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString FirewallTitle ${LANG_ENGLISH} "Windows Firewall"
LangString FirewallTitle ${LANG_SIMPCHINESE} "Windows 防火墙"
LangString FirewallSubtitle ${LANG_ENGLISH} "Let the modules' answers reach Tovik."
LangString FirewallSubtitle ${LANG_SIMPCHINESE} "让模块的应答到达 Tovik。"
LangString FirewallText ${LANG_ENGLISH} "Tovik finds modules by a UDP broadcast on port 5000, and the modules answer from their own addresses. Windows Firewall drops those answers unless a rule lets them in, and a search then finds nothing.$\r$\n$\r$\nThe rule applies only to tovik.exe and tovik-cli.exe and only to UDP port 5000. Uninstalling Tovik removes it."
LangString FirewallText ${LANG_SIMPCHINESE} "Tovik 在 UDP 端口 5000 上以广播搜索模块，模块从自己的地址应答。除非有规则允许，Windows 防火墙会丢弃这些应答，搜索将找不到模块。$\r$\n$\r$\n该规则只适用于 tovik.exe 和 tovik-cli.exe，且只适用于 UDP 端口 5000。卸载 Tovik 时会删除它。"
LangString FirewallAsk ${LANG_ENGLISH} "Add a Windows Firewall rule that lets UDP port 5000 in for Tovik"
LangString FirewallAsk ${LANG_SIMPCHINESE} "添加 Windows 防火墙规则，允许 Tovik 接收 UDP 端口 5000"
LangString PathAsk ${LANG_ENGLISH} "Add the program folder to my PATH, so that tovik-cli runs in any console"
LangString PathAsk ${LANG_SIMPCHINESE} "把程序文件夹加入我的 PATH，以便在任何控制台中运行 tovik-cli"
LangString FinishInstalled ${LANG_ENGLISH} "Tovik has been installed on your computer."
LangString FinishInstalled ${LANG_SIMPCHINESE} "Tovik 已经成功安装到本机。"
LangString FirewallMade ${LANG_ENGLISH} "The Windows Firewall rule for UDP port 5000 was made."
LangString FirewallMade ${LANG_SIMPCHINESE} "已添加 UDP 端口 5000 的 Windows 防火墙规则。"
LangString FirewallNotStarted ${LANG_ENGLISH} "The Windows Firewall rule for UDP port 5000 was NOT made: netsh could not be started."
LangString FirewallNotStarted ${LANG_SIMPCHINESE} "未添加 UDP 端口 5000 的 Windows 防火墙规则：无法启动 netsh。"
LangString FirewallRefused ${LANG_ENGLISH} "The Windows Firewall rule for UDP port 5000 was NOT made: netsh refused it (exit status $1)."
LangString FirewallRefused ${LANG_SIMPCHINESE} "未添加 UDP 端口 5000 的 Windows 防火墙规则：netsh 拒绝了它（退出状态 $1）。"
LangString FirewallNotListed ${LANG_ENGLISH} "The Windows Firewall rule for UDP port 5000 was NOT made: netsh reported no error, but the firewall's list of rules does not show it for $1."
LangString FirewallNotListed ${LANG_SIMPCHINESE} "未添加 UDP 端口 5000 的 Windows 防火墙规则：netsh 未报告错误，但防火墙的规则列表中没有 $1 的这条规则。"
LangString FirewallCommands ${LANG_ENGLISH} "A search may find nothing until it is made. Run the two commands in $INSTDIR\firewall-rule.txt in a console opened with Run as administrator."
LangString FirewallCommands ${LANG_SIMPCHINESE} "在添加之前，搜索可能找不到模块。请在以管理员身份运行的控制台中执行 $INSTDIR\firewall-rule.txt 中的两条命令。"
LangString FirewallNotAsked ${LANG_ENGLISH} "No Windows Firewall rule was added; QUICKSTART.txt shows the command that lets UDP port 5000 in."
LangString FirewallNotAsked ${LANG_SIMPCHINESE} "未添加 Windows 防火墙规则；QUICKSTART.txt 中有允许 UDP 端口 5000 的命令。"
LangString PathAdded ${LANG_ENGLISH} "The program folder is on your PATH in consoles opened from now on."
LangString PathAdded ${LANG_SIMPCHINESE} "程序文件夹已加入你的 PATH，此后打开的控制台中有效。"
LangString PathThere ${LANG_ENGLISH} "The program folder was on your PATH already."
LangString PathThere ${LANG_SIMPCHINESE} "程序文件夹原本就在你的 PATH 中。"
LangString PathFailed ${LANG_ENGLISH} "Your PATH could not be read or written, so it was left exactly as it was; the program folder is not on it."
LangString PathFailed ${LANG_SIMPCHINESE} "无法读取或写入你的 PATH，因此它保持原样；程序文件夹没有加入其中。"
LangString PathNotRemoved ${LANG_ENGLISH} "Your PATH could not be read or written, so it was left as it was; the program folder may still be on it."
LangString PathNotRemoved ${LANG_SIMPCHINESE} "无法读取或写入你的 PATH，因此它保持原样；程序文件夹可能仍在其中。"
LangString StartMenuWindow ${LANG_ENGLISH} "Tovik"
LangString StartMenuWindow ${LANG_SIMPCHINESE} "Tovik"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Tovik needs a 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ; A silent install adds the rule only when asked to: /FIREWALL.
  StrCpy $AddFirewallRule "0"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FIREWALL" $1
  ${IfNot} ${Errors}
    StrCpy $AddFirewallRule "1"
  ${EndIf}
  StrCpy $AddToPath "0"
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    StrCpy $AddToPath "1"
  ${EndIf}
FunctionEnd

Function FirewallPage
  !insertmacro MUI_HEADER_TEXT "$(FirewallTitle)" "$(FirewallSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 60% "$(FirewallText)"
  Pop $0
  ${NSD_CreateCheckbox} 0 65% 100% 12u "$(FirewallAsk)"
  Pop $FirewallCheckbox
  ${If} $AddFirewallRule == "1"
    ${NSD_Check} $FirewallCheckbox
  ${EndIf}
  ${NSD_CreateCheckbox} 0 82% 100% 12u "$(PathAsk)"
  Pop $PathCheckbox
  ${If} $AddToPath == "1"
    ${NSD_Check} $PathCheckbox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function FirewallPageLeave
  ${NSD_GetState} $FirewallCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AddFirewallRule "1"
  ${Else}
    StrCpy $AddFirewallRule "0"
  ${EndIf}
  ${NSD_GetState} $PathCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AddToPath "1"
  ${Else}
    StrCpy $AddToPath "0"
  ${EndIf}
FunctionEnd

; netsh from the system folder by its full path (never one planted beside the installer); $0 is
; its exit status, or "error" when it could not be started.
!define RULE_ARGS 'dir=in action=allow protocol=UDP localport=5000 profile=any enable=yes'
!macro AddRule name program
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${name}" ${RULE_ARGS} program="${program}"'
  Pop $0
!macroend

!macro DeleteRule name
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${name}"'
  Pop $0
!macroend

; A rule counts as made only when the firewall lists it afterwards, for our program and UDP port
; 5000: netsh may answer 0 and make nothing (Wine's does). The rule's name names UDP and 5000 too,
; so the listing must name each once more (its protocol and port lines) and the program's whole
; path, which the name does not hold. $0 is "0" when listed, else the words saying why not.
!macro CheckRule name program
  nsExec::ExecToStack '"$SYSDIR\netsh.exe" advfirewall firewall show rule name="${name}" verbose'
  Pop $0
  Pop $2
  StrCpy $1 "${program}"
  ${If} $0 != "0"
    StrCpy $0 "$(FirewallNotListed)"
  ${Else}
    Push $2
    Push "${program}"
    Call CountIn
    Pop $3
    Push $2
    Push "5000"
    Call CountIn
    Pop $4
    Push $2
    Push "UDP"
    Call CountIn
    Pop $5
    ${If} $3 < 1
    ${OrIf} $4 < 2
    ${OrIf} $5 < 2
      StrCpy $0 "$(FirewallNotListed)"
    ${EndIf}
  ${EndIf}
!macroend

; How often the text on top of the stack occurs in the one below it (case-insensitively).
Function CountIn
  Exch $R0 ; the needle
  Exch
  Exch $R1 ; the text
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrLen $R2 $R0
  StrCpy $R3 0 ; where
  StrCpy $R4 0 ; how often
  ${Do}
    StrCpy $R5 $R1 $R2 $R3
    ${If} $R5 == ""
      ${Break}
    ${EndIf}
    ${If} $R5 == $R0
      IntOp $R4 $R4 + 1
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
  StrCpy $R0 $R4
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

!macro AddAndCheckRule name program
  !insertmacro AddRule "${name}" "${program}"
  ${If} $0 == "error"
    StrCpy $0 "$(FirewallNotStarted)"
  ${ElseIf} $0 != "0"
    StrCpy $1 $0
    StrCpy $0 "$(FirewallRefused)"
  ${Else}
    !insertmacro CheckRule "${name}" "${program}"
  ${EndIf}
!macroend

; Both rules, each added and checked; $0 is "0" when both are there, else why not.
Function AddFirewallRules
  ; A reinstall must not leave two copies of a rule.
  !insertmacro DeleteRule "${RULE_WINDOW}"
  !insertmacro DeleteRule "${RULE_CLI}"
  !insertmacro AddAndCheckRule "${RULE_WINDOW}" "$INSTDIR\tovik.exe"
  ${If} $0 == "0"
    !insertmacro AddAndCheckRule "${RULE_CLI}" "$INSTDIR\tovik-cli.exe"
  ${EndIf}
  ${If} $0 != "0"
    ; One rule without the other is no working set; neither is left half made.
    Push $0
    !insertmacro DeleteRule "${RULE_WINDOW}"
    !insertmacro DeleteRule "${RULE_CLI}"
    Pop $0
  ${EndIf}
FunctionEnd

; Why the rule is not there and the two commands that make it, in firewall-rule.txt beside the
; programs (UTF-16 with its mark: Notepad reads any folder's name), so they can be copied.
Function WriteFirewallCommands
  FileOpen $1 "$INSTDIR\firewall-rule.txt" w
  ${If} $1 == ""
    Return
  ${EndIf}
  FileWriteWord $1 0xFEFF
  FileWriteUTF16LE $1 "$0$\r$\n$\r$\n"
  FileWriteUTF16LE $1 'netsh advfirewall firewall add rule name="${RULE_WINDOW}" ${RULE_ARGS} program="$INSTDIR\tovik.exe"$\r$\n'
  FileWriteUTF16LE $1 'netsh advfirewall firewall add rule name="${RULE_CLI}" ${RULE_ARGS} program="$INSTDIR\tovik-cli.exe"$\r$\n'
  FileClose $1
FunctionEnd

; The program folder at the end of the user's Path, unless it is there already. $0 becomes the
; text for the finish page. The record says what the uninstaller may take out: the entry, and
; whether the value itself was made here (1: appended, 2: made). A folder already there (from a
; copy installed before, or the user's own) keeps whatever record there is.
Function AddFolderToUserPath
  InitPluginsDir
  File "/oname=$PLUGINSDIR\tovik-user-path.exe" "${USER_PATH_TOOL}"
  nsExec::Exec '"$PLUGINSDIR\tovik-user-path.exe" add "$INSTDIR"'
  Pop $1
  Delete "$PLUGINSDIR\tovik-user-path.exe"
  ${If} $1 == "0"
  ${OrIf} $1 == "3"
    ${If} $1 == "3"
      WriteRegDWORD HKLM "${SETTINGS_KEY}" "UserPath" 2
    ${Else}
      WriteRegDWORD HKLM "${SETTINGS_KEY}" "UserPath" 1
    ${EndIf}
    WriteRegStr HKLM "${SETTINGS_KEY}" "UserPathEntry" "$INSTDIR"
    StrCpy $0 "$(PathAdded)"
  ${ElseIf} $1 == "1"
    StrCpy $0 "$(PathThere)"
  ${Else}
    StrCpy $0 "$(PathFailed)"
  ${EndIf}
  DetailPrint "$0"
FunctionEnd

Section "Tovik" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\tovik.exe"
  File "${STAGE}\tovik-cli.exe"
  File "${STAGE}\README.md"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\QUICKSTART.txt"
  File "${STAGE}\tovik.lua"
  File "${STAGE}\tovik.html"
  File "${STAGE}\tovik-cli.html"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Tovik.lnk" "$INSTDIR\tovik.exe" "" "$INSTDIR\tovik.exe" 0

  WriteRegStr HKLM "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tovik developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tovik.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  StrCpy $FinishText "$(FinishInstalled)"
  ; Commands from an earlier install that could not make the rule are no longer true.
  Delete "$INSTDIR\firewall-rule.txt"
  ${If} $AddFirewallRule == "1"
    Call AddFirewallRules
    ${If} $0 == "0"
      WriteRegDWORD HKLM "${SETTINGS_KEY}" "FirewallRule" 1
      StrCpy $FinishText "$FinishText$\r$\n$\r$\n$(FirewallMade)"
    ${Else}
      WriteRegDWORD HKLM "${SETTINGS_KEY}" "FirewallRule" 0
      Call WriteFirewallCommands
      DetailPrint "$0"
      DetailPrint "$(FirewallCommands)"
      StrCpy $FinishText "$FinishText$\r$\n$\r$\n$0 $(FirewallCommands)"
    ${EndIf}
  ${Else}
    StrCpy $FinishText "$FinishText$\r$\n$\r$\n$(FirewallNotAsked)"
  ${EndIf}
  ${If} $AddToPath == "1"
    Call AddFolderToUserPath
    StrCpy $FinishText "$FinishText$\r$\n$\r$\n$0"
  ${EndIf}
SectionEnd

; The entry the installer added taken out of the user's Path again, and nothing else.
Function un.RemoveFolderFromUserPath
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "UserPath"
  ReadRegStr $1 HKLM "${SETTINGS_KEY}" "UserPathEntry"
  ${If} $1 == ""
    Return
  ${EndIf}
  ${If} $0 == 2
    StrCpy $2 "--made"
  ${ElseIf} $0 == 1
    StrCpy $2 ""
  ${Else}
    Return
  ${EndIf}
  InitPluginsDir
  File "/oname=$PLUGINSDIR\tovik-user-path.exe" "${USER_PATH_TOOL}"
  nsExec::Exec '"$PLUGINSDIR\tovik-user-path.exe" remove "$1" $2'
  Pop $0
  Delete "$PLUGINSDIR\tovik-user-path.exe"
  ${If} $0 != "0"
  ${AndIf} $0 != "1"
    DetailPrint "$(PathNotRemoved)"
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "FirewallRule"
  ${If} $0 == 1
    !insertmacro DeleteRule "${RULE_WINDOW}"
    !insertmacro DeleteRule "${RULE_CLI}"
  ${EndIf}
  Call un.RemoveFolderFromUserPath
  Delete "$SMPROGRAMS\Tovik.lnk"
  Delete "$INSTDIR\tovik.exe"
  Delete "$INSTDIR\tovik-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\QUICKSTART.txt"
  Delete "$INSTDIR\tovik.lua"
  Delete "$INSTDIR\firewall-rule.txt"
  Delete "$INSTDIR\tovik.html"
  Delete "$INSTDIR\tovik-cli.html"
  Delete "$INSTDIR\uninstall.exe"
  ; CFG.ini lives beside the program only where the folder is writable; an operator's file in
  ; Program Files is theirs, and RMDir leaves a folder that still holds it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
SectionEnd
