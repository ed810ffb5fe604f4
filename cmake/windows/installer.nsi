; The Windows installer of Tovik, built by scripts/package-windows with Debian's makensis.
; Defines given on the command line: VERSION (x.y), STAGE (the folder holding tovik.exe,
; tovik-cli.exe, README.md, LICENSE.txt, QUICKSTART.txt and tovik.lua), OUTFILE, ICON.
;
; It installs for all users into Program Files, adds a Start-menu entry and an uninstaller, and,
; only when the user agrees on its own page (or gives /FIREWALL on a silent install), a Windows
; Firewall rule that lets UDP port 5000 in for the two programs: a search sends a broadcast and the
; modules answer from their own addresses, which the firewall drops by default, so without the rule
; a search on a Windows PC finds nothing.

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

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
Page custom FirewallPage FirewallPageLeave
!insertmacro MUI_PAGE_INSTFILES
; No "run Tovik now" on the last page: the installer runs elevated, and so would the program,
; which would then keep its CFG.ini in Program Files instead of the user's folder.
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
  nsDialogs::Show
FunctionEnd

Function FirewallPageLeave
  ${NSD_GetState} $FirewallCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AddFirewallRule "1"
  ${Else}
    StrCpy $AddFirewallRule "0"
  ${EndIf}
FunctionEnd

!macro AddRule name program
  nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${name}" dir=in action=allow protocol=UDP localport=5000 program="${program}" profile=any enable=yes'
  Pop $0
!macroend

!macro DeleteRule name
  nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${name}"'
  Pop $0
!macroend

Section "Tovik" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\tovik.exe"
  File "${STAGE}\tovik-cli.exe"
  File "${STAGE}\README.md"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\QUICKSTART.txt"
  File "${STAGE}\tovik.lua"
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

  ${If} $AddFirewallRule == "1"
    ; A reinstall must not leave two copies of a rule.
    !insertmacro DeleteRule "${RULE_WINDOW}"
    !insertmacro DeleteRule "${RULE_CLI}"
    !insertmacro AddRule "${RULE_WINDOW}" "$INSTDIR\tovik.exe"
    !insertmacro AddRule "${RULE_CLI}" "$INSTDIR\tovik-cli.exe"
    WriteRegDWORD HKLM "${SETTINGS_KEY}" "FirewallRule" 1
  ${EndIf}
SectionEnd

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
  Delete "$SMPROGRAMS\Tovik.lnk"
  Delete "$INSTDIR\tovik.exe"
  Delete "$INSTDIR\tovik-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\QUICKSTART.txt"
  Delete "$INSTDIR\tovik.lua"
  Delete "$INSTDIR\uninstall.exe"
  ; CFG.ini lives beside the program only where the folder is writable; an operator's file in
  ; Program Files is theirs, and RMDir leaves a folder that still holds it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
SectionEnd
