; The Windows installer of Nivora, Nivora-<version>-win64-setup.exe, built by
; scripts/lib/wininstaller.sh with Debian's makensis:
;   makensis -DVERSION=1.2.3 -DSCR=<path of Nivora.scr> -DOUTFILE=<path of the installer> installer.nsi
;
; It puts Nivora.scr into the 64-bit system folder for all users, where the Screen Saver
; Settings list it; the uninstaller goes into "Program Files\Nivora" with the uninstall entry
; under HKLM. The page "Choose Components" offers to make Nivora the current user's screen
; saver, the last page to open the Screen Saver Settings.
;
; Command line (exit codes: 0 done, 1 cancelled by the user, 2 stopped by an error, such as
; a user without administrator rights or a file that cannot be written):
;   /S          silent: no pages; Nivora becomes the current user's screen saver
;   /NOSAVER    leaves the current user's screen saver as it is
; The uninstaller: /S silent, where it keeps the user's setting (HKCU\Software\Nivora).

Unicode true
; A 64-bit installer: $SYSDIR is the real System32, without the file-system redirection
; a 32-bit program gets.
Target amd64-unicode
; -DUNCOMPRESSED: a quick build for tests, whose size does not matter.
!ifdef UNCOMPRESSED
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION | SCR | OUTFILE
  !error "makensis needs -DVERSION=x.y.z -DSCR=<Nivora.scr> -DOUTFILE=<setup.exe>"
!endif

!define PRODUCT "Nivora"
!define PUBLISHER "The Nivora developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nivora"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Software\Nivora"
!define ICON "${__FILEDIR__}\nivora.ico"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSettings)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for users of any language the installer does not have.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString SectionProgram ${LANG_ENGLISH} "Nivora screen saver"
LangString SectionProgram ${LANG_GERMAN} "Bildschirmschoner Nivora"
LangString SectionCurrent ${LANG_ENGLISH} "Make Nivora my screen saver"
LangString SectionCurrent ${LANG_GERMAN} "Nivora als meinen Bildschirmschoner verwenden"
LangString OpenSettings ${LANG_ENGLISH} "Open the Screen Saver Settings"
LangString OpenSettings ${LANG_GERMAN} "Bildschirmschoner-Einstellungen öffnen"
LangString NeedsAdmin ${LANG_ENGLISH} "Nivora is installed for all users; please run the setup as an administrator."
LangString NeedsAdmin ${LANG_GERMAN} "Nivora wird für alle Benutzer installiert; bitte starten Sie die Installation als Administrator."
LangString RemoveSettings ${LANG_ENGLISH} "Remove your Nivora settings as well?"
LangString RemoveSettings ${LANG_GERMAN} "Ihre Einstellungen von Nivora ebenfalls entfernen?"

; The version information of the installer and, as makensis copies it, of the uninstaller.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"

Section "!$(SectionProgram)" SecProgram
  SectionIn RO
  SetRegView 64
  ; An earlier version is replaced in place: the same file, folder and entry.
  SetOverwrite on
  SetOutPath "$SYSDIR"
  File "/oname=Nivora.scr" "${SCR}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Nivora.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as the list of installed apps shows it.
  ${GetSize} "$SYSDIR" "/M=Nivora.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SectionCurrent)" SecCurrent
  ; The values the Screen Saver Settings write when a saver is chosen; the system
  ; parameter tells a running session at once.
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Nivora.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; SPI_SETSCREENSAVEACTIVE, on, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE
  System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 3)"
SectionEnd

; After the sections, whose numbers it uses.
Function .onInit
  SetRegView 64
  ; Nivora.scr lands in System32 and the entry in HKLM: both need an administrator.
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdmin)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/NOSAVER" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SecCurrent} 0
  ${EndIf}
FunctionEnd

Function OpenScreenSaverSettings
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetRegView 64
  Delete "$SYSDIR\Nivora.scr"
  ; The failure log the program writes beside itself when it can.
  Delete "$SYSDIR\Nivora.log"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The current screen saver is reset only while it is still Nivora: a user who has
  ; chosen another one since keeps it.
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${IfNot} ${Errors}
    ${GetFileName} $0 $1
    ${If} $1 == "Nivora.scr"
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}

  ; The user's own choices, and the failure log kept with them, go only when the user
  ; says so; a silent uninstall keeps them.
  MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON2 "$(RemoveSettings)" /SD IDNO IDNO keep
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    Delete "$LOCALAPPDATA\Nivora\Nivora.log"
    RMDir "$LOCALAPPDATA\Nivora"
  keep:
SectionEnd
