; The Windows installer of Kavelstrum, written by makensis (Debian's nsis) from scripts/package-windows:
;   makensis -DVERSION=1.2.3 -DSTAGE=<tree> -DFILES=<folder of files.nsh> -DICON=<kavelstrum.ico>
;            -DOUTFILE=<setup.exe> kavelstrum.nsi
; STAGE holds the installed tree: bin\ (the programs, the DLLs and Qt's plugins), share\kavelstrum\ (the
; tool files, the help page, the sample game) and LICENSE.txt; FILES holds install-files.nsh and
; uninstall-files.nsh, the lists of that tree's files and folders (made by the script).
;
; It installs for the current user without administrator rights (into %LOCALAPPDATA%\Programs\Kavelstrum),
; or for all users (into Program Files) when it runs elevated and that is chosen; /AllUsers and
; /CurrentUser choose on the command line, /S installs silently, /D=FOLDER (last) names the folder.
; The uninstaller removes every file, shortcut, file type and key the installer wrote; the user's own
; settings (HKCU\Software\Kavelstrum) and data (%LOCALAPPDATA%\Kavelstrum) stay unless "Also remove
; my settings" is ticked.

; A 64-bit installer for the 64-bit program (it also runs where Windows has no 32-bit layer, as Wine
; without wine32).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Kavelstrum"
!define PUBLISHER "The Kavelstrum developers"
!define HOMEPAGE "https://github.com/kavelstrum/kavelstrum"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavelstrum"
!define PROGRAM "bin\kavelstrum.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) ${PUBLISHER}; MIT licence"

; Per user by default, without asking for administrator rights; all users possible when the
; installer runs elevated (MultiUser.nsh offers that choice only with the "Highest" level, which
; would ask every administrator for elevation: the choice is switched on here for the "Standard" level).
!define MULTIUSER_EXECUTIONLEVEL Standard
!define MULTIUSER_EXECUTIONLEVEL_ALLUSERS
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Kavelstrum"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TEXT "This will install ${PRODUCT} ${VERSION}, the composer of Creatures 3 creature pictures, on your computer.$\r$\n$\r$\nIt installs for you alone and needs no administrator rights. Your settings and the program's own files stay in your user folder when you update or uninstall it.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kavelstrum"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "The program, its shortcuts and file types are removed. Your settings, the tool files, caches and log in %LOCALAPPDATA%\Kavelstrum stay for a later install unless you tick $\"Also remove my settings$\". Your creature files are never removed."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  ; /D= sets the folder before this runs; the install mode would otherwise replace it.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Kavelstrum (required)" SecProgram
  SectionIn RO
  !include "${FILES}/install-files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; "Apps & features".
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $1 "/AllUsers"
  ${Else}
    StrCpy $1 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $1 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $2 $3
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Start menu entry" SecStartMenu
  CreateShortCut "$SMPROGRAMS\Kavelstrum.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
    SW_SHOWNORMAL "" "Compose pictures of Creatures 3 creatures"
SectionEnd

Section /o "Desktop shortcut" SecDesktop
  CreateShortCut "$DESKTOP\Kavelstrum.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
    SW_SHOWNORMAL "" "Compose pictures of Creatures 3 creatures"
SectionEnd

; Creature files open in Kavelstrum on a double-click, with their own icon (the program's second);
; genomes get Kavelstrum under "Open with".
Section "File types (.kavcreature, Open with for .gen)" SecFileTypes
  WriteRegStr SHCTX "Software\Classes\.kavcreature" "" "Kavelstrum.Creature"
  WriteRegStr SHCTX "Software\Classes\.kavcreature" "Content Type" "application/x-kavelstrum-creature"
  WriteRegStr SHCTX "Software\Classes\.kavcreature\OpenWithProgids" "Kavelstrum.Creature" ""
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Creature" "" "Kavelstrum creature"
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Creature\DefaultIcon" "" "$INSTDIR\${PROGRAM},1"
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Creature\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegStr SHCTX "Software\Classes\.gen\OpenWithProgids" "Kavelstrum.Genome" ""
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Genome" "" "Creatures 3 genome"
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Genome\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "Software\Classes\Kavelstrum.Genome\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegStr SHCTX "Software\Classes\Applications\kavelstrum.exe" "FriendlyAppName" "Kavelstrum"
  WriteRegStr SHCTX "Software\Classes\Applications\kavelstrum.exe\SupportedTypes" ".kavcreature" ""
  WriteRegStr SHCTX "Software\Classes\Applications\kavelstrum.exe\SupportedTypes" ".gen" ""
  WriteRegStr SHCTX "Software\Classes\Applications\kavelstrum.exe\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "un.Kavelstrum (the program, its shortcuts and file types)" UnSecProgram
  SectionIn RO
  Delete "$SMPROGRAMS\Kavelstrum.lnk"
  Delete "$DESKTOP\Kavelstrum.lnk"

  ; .kavcreature is this program's own type; .gen belongs to the game and keeps what others wrote.
  ReadRegStr $0 SHCTX "Software\Classes\.kavcreature" ""
  ${If} $0 == "Kavelstrum.Creature"
    DeleteRegKey SHCTX "Software\Classes\.kavcreature"
  ${Else}
    DeleteRegValue SHCTX "Software\Classes\.kavcreature\OpenWithProgids" "Kavelstrum.Creature"
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.gen\OpenWithProgids" "Kavelstrum.Genome"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.gen\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.gen"
  DeleteRegKey SHCTX "Software\Classes\Kavelstrum.Creature"
  DeleteRegKey SHCTX "Software\Classes\Kavelstrum.Genome"
  DeleteRegKey SHCTX "Software\Classes\Applications\kavelstrum.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  !include "${FILES}/uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

; The user's own settings and the program's files in the user's folder: kept unless ticked.
Section /o "un.Also remove my settings" UnSecSettings
  SetShellVarContext current
  DeleteRegKey HKCU "Software\Kavelstrum"
  RMDir /r "$LOCALAPPDATA\Kavelstrum"
SectionEnd
