; The Windows installer, in Italian: the programs, LEGGIMI.txt and the copyright text under
; Program Files, a Start-menu folder with an entry for each program, and an entry among the
; installed programs with an uninstaller that removes all of it. /S installs and uninstalls
; silently. makensis is given VERSION, PUBLISHER, COPYRIGHT_YEAR, STAGING (the folder that holds
; the files), ICONS (the folder of the icons) and OUTFILE; and UNINSTALLER, the uninstaller's
; file. Made in two passes: with UNINSTALLER_PASS defined, makensis writes the uninstaller
; alone to UNINSTALLER, with version information and an icon of its own, and OUTFILE is thrown
; away; then the installer carries that file.
Unicode true
Target amd64-unicode
; The same bytes from every build: no file keeps the time it was built at, and one solid
; stream compresses alike everywhere. Installed files are dated at the install.
SetDateSave off
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; Sharp at any scale of the display.
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define NAME "planimetro e pari"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari"
!define MENU_FOLDER "$SMPROGRAMS\${NAME}"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
; A returning user's folder is the one the uninstall entry names; /D= still wins.
InstallDir "$PROGRAMFILES64\planimetro-pari"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

!define MUI_ICON "${ICONS}\installa.ico"
!define MUI_UNICON "${ICONS}\disinstalla.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING

!ifdef UNINSTALLER_PASS
; Written out as makensis makes it, before this pass's own installer, which nobody runs.
!uninstfinalize 'cp "%1" "${UNINSTALLER}"'
!define DESCRIPTION "Disinstallazione di ${NAME}"
!define INTERNAL_NAME "disinstalla"
!define ORIGINAL_FILE_NAME "disinstalla.exe"

; The product's name is plural: the texts are the project's own.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "planimetro e pari verranno disinstallati da questa cartella. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
; The list of what was removed stays on screen under this header until Avanti.
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Disinstallazione completata"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "planimetro e pari sono stati rimossi: l'elenco dice che cosa."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Disinstallazione interrotta"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "planimetro o pari era aperto: nulla è stato rimosso."
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Disinstallazione completata"
!define MUI_FINISHPAGE_TEXT "planimetro e pari sono stati disinstallati dal computer.$\r$\n$\r$\nPremi Chiudi per uscire."
!insertmacro MUI_UNPAGE_FINISH
!else
!define DESCRIPTION "Installazione di ${NAME}"
!define INTERNAL_NAME "planimetro-pari-setup"
!define ORIGINAL_FILE_NAME "planimetro-pari-${VERSION}-win64-setup.exe"

!define MUI_WELCOMEPAGE_TITLE "Installazione di ${NAME} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Questa procedura installa nel computer planimetro e pari, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
; No licence is granted yet: the page shows the copyright text, and going on needs no consent.
!define MUI_PAGE_HEADER_TEXT "Informazioni sul copyright"
!define MUI_PAGE_HEADER_SUBTEXT "Leggi che cosa è permesso prima di installare $(^NameDA)."
!define MUI_LICENSEPAGE_TEXT_TOP "Premi PagGiù per leggere il resto del testo."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Nessuna licenza è ancora concessa: il testo dice che cosa è permesso."
!insertmacro MUI_PAGE_LICENSE "${STAGING}\copyright.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Installazione completata"
!define MUI_FINISHPAGE_TEXT "planimetro e pari sono stati installati: si aprono dal menu Start, nella cartella $\"${NAME}$\".$\r$\n$\r$\nPremi Chiudi per uscire."
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEGGIMI.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Apri LEGGIMI.txt"
!insertmacro MUI_PAGE_FINISH
!endif
!insertmacro MUI_LANGUAGE "Italian"

; The version information, in Italian, as the programs have theirs.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "LegalCopyright" "Copyright © ${COPYRIGHT_YEAR} ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileDescription" "${DESCRIPTION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "InternalName" "${INTERNAL_NAME}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "OriginalFilename" "${ORIGINAL_FILE_NAME}"

!ifdef UNINSTALLER_PASS
Section
    WriteUninstaller "$INSTDIR\disinstalla.exe"
SectionEnd

; An open program cannot be removed: until both are closed, or the user gives up, nothing is.
; Silently, it gives up at once, and the uninstaller ends with status 2.
Function un.ProgramsClosed
    retry:
    StrCpy $1 "$INSTDIR\planimetro.exe"
    Call un.IsOpen
    StrCmp $0 open open
    StrCpy $1 "$INSTDIR\pari.exe"
    Call un.IsOpen
    StrCmp $0 open open
    Return
    open:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "planimetro o pari è ancora aperto e non si può rimuovere.$\r$\n$\r$\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà rimosso." \
        /SD IDCANCEL IDRETRY retry
    DetailPrint "planimetro o pari è ancora aperto: nulla è stato rimosso."
    SetErrorLevel 2
    Abort
FunctionEnd

; $0 becomes "open" when the program $1 runs: Windows lets nobody write to it then.
Function un.IsOpen
    StrCpy $0 ""
    IfFileExists $1 0 done
    ClearErrors
    FileOpen $2 $1 a
    IfErrors 0 closed
    StrCpy $0 open
    Goto done
    closed:
    FileClose $2
    done:
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Call un.ProgramsClosed
    Delete "${MENU_FOLDER}\Planimetro.lnk"
    Delete "${MENU_FOLDER}\Pari.lnk"
    RMDir "${MENU_FOLDER}"
    Delete "$INSTDIR\planimetro.exe"
    Delete "$INSTDIR\pari.exe"
    Delete "$INSTDIR\LEGGIMI.txt"
    Delete "$INSTDIR\copyright.txt"
    Delete "$INSTDIR\disinstalla.exe"
    ; Only if empty: files the user put there stay.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
!else
; Never beside the MSI's programs, which Windows Installer finds by the MSI's UpgradeCode
; (packaging/planimetro-pari.wxs): until they are removed, nothing is installed. Silently the
; installer ends with status 1638, Windows Installer's "another version of this product is
; already installed".
Function .onInit
    System::Call 'msi::MsiEnumRelatedProductsW(w "{B9D76FFC-8B91-4C2C-9C48-FDB4AF85E880}", i 0, i 0, w .r0) i .r1'
    StrCmp $1 0 0 none
    MessageBox MB_OK|MB_ICONSTOP \
        "planimetro e pari sono già installati dal pacchetto MSI: questo programma di installazione non li installa una seconda volta.$\r$\n$\r$\nPer aggiornarli usa il pacchetto MSI della nuova versione, oppure disinstallali prima da Impostazioni > App." \
        /SD IDOK
    SetErrorLevel 1638
    Quit
    none:
FunctionEnd

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGING}\planimetro.exe"
    File "${STAGING}\pari.exe"
    File "${STAGING}\LEGGIMI.txt"
    File "${STAGING}\copyright.txt"
    File "/oname=disinstalla.exe" "${UNINSTALLER}"

    ; Each program alone in the window that its entry opens, titled with the entry's name: each
    ; waits for a key before the window closes, planimetro after the area too. Both start in
    ; the install folder, the output path here.
    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\Planimetro.lnk" "$INSTDIR\planimetro.exe" "" "$INSTDIR\planimetro.exe" 0 \
        SW_SHOWNORMAL "" "Calcola l'area di un quadrato o di un triangolo"
    CreateShortcut "${MENU_FOLDER}\Pari.lnk" "$INSTDIR\pari.exe" "" "$INSTDIR\pari.exe" 0 SW_SHOWNORMAL "" \
        "Dice se un numero intero è pari o dispari"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\planimetro.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\LEGGIMI.txt"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\disinstalla.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\disinstalla.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KB, as Windows reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
!endif
