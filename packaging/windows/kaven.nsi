; The KAVEN installer for Windows: the programs into Program Files, an entry
; in the Start menu, an uninstaller. The data stay in the user's own program
; folder (%LOCALAPPDATA%\kaven), which the program makes on its first start
; and which uninstalling leaves alone: the lab's results are not the
; installation's.
; makensis -DDIST=<the laid-out dist folder> -DOUTFILE=<setup.exe> -DVERSION=x.y.z kaven.nsi
Unicode true
; A 64-bit installer for a 64-bit program (and for a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "x64.nsh"

Name "KAVEN ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KAVEN"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KAVEN"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "KAVEN"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${DIST}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\KAVEN"
  CreateShortcut "$SMPROGRAMS\KAVEN\KAVEN.lnk" "$INSTDIR\bin\kaven.exe"
  CreateShortcut "$SMPROGRAMS\KAVEN\Odinstalovat KAVEN.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KAVEN"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "KAVEN"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\kaven.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\KAVEN\KAVEN.lnk"
  Delete "$SMPROGRAMS\KAVEN\Odinstalovat KAVEN.lnk"
  RMDir "$SMPROGRAMS\KAVEN"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
