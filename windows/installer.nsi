; SPDX-License-Identifier: MIT
; The Windows installer, in Italian: the programs, LEGGIMI.txt and the copyright under Program
; Files, a Start-menu folder, and an uninstall entry whose uninstaller removes it all; /S is silent.
; make-installer.cmake defines the values it reads and runs it twice: with UNINSTALLER_PASS it
; writes only the uninstaller (UNINSTALLER), which the second pass, the installer, carries.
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
!include "WordFunc.nsh"

!include "${PRODUCT}"
!define NAME "${SUITE}"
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
; Annulla asks first, in the project's own words.
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Vuoi davvero interrompere l'installazione di ${NAME}?"
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "Vuoi davvero interrompere la disinstallazione di ${NAME}?"

; The program that an install or an uninstall found open (ProgramsClosed).
Var Open

!ifdef UNINSTALLER_PASS
; Written out as makensis makes it, before this pass's own installer, which nobody runs.
!uninstfinalize 'cp "%1" "${UNINSTALLER}"'
!define DESCRIPTION "Disinstallazione di ${NAME}"
!define INTERNAL_NAME "disinstalla"
!define ORIGINAL_FILE_NAME "disinstalla.exe"

!define UN un.
!define OPEN_QUESTION "$Open è ancora aperto e non si può rimuovere.$\r$\n$\r$\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà rimosso."
!define OPEN_DETAIL "$Open è ancora aperto: nulla è stato rimosso."

; The product's name is plural: the texts are the project's own, NSIS's being for one program.
!define MUI_PAGE_HEADER_SUBTEXT "Rimuovi ${NAME} ${VERSION} dal computer."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${NAME} verranno disinstallati da questa cartella. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
; The list of what was removed is shown, and stays on screen under this header until Avanti.
; NSIS's status line and last line of the list would say "Installazione completata".
ShowUninstDetails show
CompletedText "Disinstallazione completata"
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Disinstallazione completata"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "${NAME} sono stati rimossi: qui sotto l'elenco di ciò che è stato eliminato."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Disinstallazione interrotta"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "$Open era aperto: nulla è stato rimosso."
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Disinstallazione completata"
!define MUI_FINISHPAGE_TEXT "${NAME} sono stati disinstallati dal computer.$\r$\n$\r$\nPremi Chiudi per uscire."
!insertmacro MUI_UNPAGE_FINISH
!else
!define DESCRIPTION "Installazione di ${NAME}"
!define INTERNAL_NAME "planimetro-pari-setup"
!define ORIGINAL_FILE_NAME "planimetro-pari-${VERSION}-win64-setup.exe"
!define UN ""
!define OPEN_QUESTION "$Open è ancora aperto e non si può sostituire.$\r$\n$\r$\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà sostituito."
!define OPEN_DETAIL "$Open è ancora aperto: nulla è stato sostituito."

!define MUI_WELCOMEPAGE_TITLE "Installazione di ${NAME} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Questa procedura installa nel computer ${NAME}, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
; The MIT licence asks no consent of whoever only installs and uses the programs: the page
; shows it, and going on needs no "Accetto".
!define MUI_PAGE_HEADER_TEXT "Licenza"
!define MUI_PAGE_HEADER_SUBTEXT "Leggi la licenza di $(^NameDA) prima di installarli."
!define MUI_LICENSEPAGE_TEXT_TOP "Premi PagGiù per leggere il resto del testo."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "I programmi si possono copiare e distribuire con la licenza MIT, senza garanzia."
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Installazione interrotta"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "$Open era aperto: nulla è stato sostituito."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Installazione completata"
!define MUI_FINISHPAGE_TEXT "${NAME} sono stati installati: si aprono dal menu Start, nella cartella $\"${NAME}$\".$\r$\n$\r$\nPremi Chiudi per uscire."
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

; An open program can be neither replaced nor removed: until both are closed, or the user
; gives up, nothing is, so that no install leaves one program of each version. Silently, it
; gives up at once, and the installer or the uninstaller ends with status 2.
Function ${UN}ProgramsClosed
    retry:
    StrCpy $Open planimetro
    Call ${UN}IsOpen
    StrCmp $0 open open
    StrCpy $Open pari
    Call ${UN}IsOpen
    StrCmp $0 open open
    Return
    open:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${OPEN_QUESTION}" /SD IDCANCEL IDRETRY retry
    DetailPrint "${OPEN_DETAIL}"
    SetErrorLevel 2
    Abort
FunctionEnd

; $0 becomes "open" when the program $Open runs: Windows lets nobody write to it then.
Function ${UN}IsOpen
    StrCpy $0 ""
    IfFileExists "$INSTDIR\$Open.exe" 0 done
    ClearErrors
    FileOpen $2 "$INSTDIR\$Open.exe" a
    IfErrors 0 closed
    StrCpy $0 open
    Goto done
    closed:
    FileClose $2
    done:
FunctionEnd

!ifdef UNINSTALLER_PASS
; NSIS keeps its own file open, shared for reading only, to read what it carries; that handle,
; not the running program, stops the file's move. Past the pages' pictures and the plugin, which
; it has read by now, nothing more is read: the handle on the file $EXEPATH is closed.
Function un.CloseOwnFile
    StrCpy $1 4
    next:
    System::Call 'kernel32::GetFinalPathNameByHandleW(p r1, w .r2, i ${NSIS_MAX_STRLEN}, i 0) i .r3'
    IntCmp $3 0 step
    StrCmp $2 "\\?\$EXEPATH" 0 step
    System::Call 'kernel32::CloseHandle(p r1)'
    Return
    step:
    IntOp $1 $1 + 4
    IntCmp $1 65536 0 next
FunctionEnd

Section
    WriteUninstaller "$INSTDIR\disinstalla.exe"
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Call un.ProgramsClosed
    Delete "${MENU_FOLDER}\${PLANIMETRO_NAME}.lnk"
    Delete "${MENU_FOLDER}\${PARI_NAME}.lnk"
    Delete "${MENU_FOLDER}\LEGGIMI.lnk"
    RMDir "${MENU_FOLDER}"
    Delete "$INSTDIR\planimetro.exe"
    Delete "$INSTDIR\pari.exe"
    Delete "$INSTDIR\LEGGIMI.txt"
    Delete "$INSTDIR\copyright.txt"
    ; Out of the folder, which a process's working folder would keep; the list of what was
    ; removed does not show these steps of the uninstaller's own.
    SetDetailsPrint none
    SetOutPath "$TEMP"
    SetDetailsPrint both
    Delete "$INSTDIR\disinstalla.exe"
    ; Run in place, the uninstaller is still in its folder: Windows lets a running program's file
    ; be moved, not deleted, so it goes to the temporary folder, deleted there at the next
    ; restart. Where it cannot (another drive), the folder goes at the restart, and the status
    ; says one is needed, as Windows Installer's 3010 does.
    IfFileExists "$INSTDIR\disinstalla.exe" 0 gone
    SetDetailsPrint none
    Call un.CloseOwnFile
    GetTempFileName $0
    Delete $0
    ClearErrors
    Rename "$INSTDIR\disinstalla.exe" $0
    IfErrors 0 moved
    Delete /REBOOTOK "$INSTDIR\disinstalla.exe"
    RMDir /REBOOTOK "$INSTDIR"
    SetErrorLevel 3010
    Goto gone
    moved:
    ; Its deletion at the restart, without Delete /REBOOTOK's question for a restart now: a file
    ; in the temporary folder needs none.
    System::Call 'kernel32::MoveFileExW(w r0, p 0, i 4)'
    gone:
    SetDetailsPrint both
    ; Only if empty: files the user put there stay.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
!else
; Never beside the MSI's programs, which Windows Installer finds by the MSI's UpgradeCode
; (windows/planimetro-pari.wxs): until they are removed, nothing is installed. Silently the
; installer ends with status 1638, Windows Installer's "another version of this product is
; already installed".
Function .onInit
    System::Call 'msi::MsiEnumRelatedProductsW(w "{B9D76FFC-8B91-4C2C-9C48-FDB4AF85E880}", i 0, i 0, w .r0) i .r1'
    StrCmp $1 0 0 none
    MessageBox MB_OK|MB_ICONSTOP \
        "${NAME} sono già installati dal pacchetto MSI: questo programma di installazione non li installa una seconda volta.$\r$\n$\r$\nPer aggiornarli usa il pacchetto MSI della nuova versione, oppure disinstallali prima da Impostazioni > App." \
        /SD IDOK
    SetErrorLevel 1638
    Quit
    none:
    ; Nor over a later version of its own, which it would downgrade: the same version again
    ; installs anew. Silently it ends with status 1638 too, as Windows Installer's "another
    ; version of this product is already installed" refuses an earlier MSI.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    StrCmp $0 "" later
    ${VersionCompare} "${VERSION}" "$0" $1
    StrCmp $1 2 0 later
    MessageBox MB_OK|MB_ICONSTOP \
        "Nel computer è installata la versione $0 di ${NAME}, più recente di questa (${VERSION}): questo programma di installazione non la sostituisce con una precedente.$\r$\n$\r$\nPer tornare alla versione ${VERSION}, disinstalla prima la $0 da Impostazioni > App." \
        /SD IDOK
    SetErrorLevel 1638
    Quit
    later:
FunctionEnd

; LEGGIMI.txt as the zip has it, but naming the folder chosen where the zip's names the usual
; one: the pieces between, in the order LEGGIMI lists them, each followed by the folder.
!macro LEGGIMI_PIECE PIECE
    File "/oname=$PLUGINSDIR\piece.txt" "${PIECE}"
    Call AppendPiece
!macroend
!macro LEGGIMI_FOLDER
    Call AppendFolder
!macroend
Function WriteLeggimi
    InitPluginsDir
    FileOpen $R0 "$INSTDIR\LEGGIMI.txt" w
    !include "${LEGGIMI}"
    FileClose $R0
FunctionEnd

; The piece's bytes, to the end of the file $R0, its LF lines as CR LF for Notepad.
Function AppendPiece
    FileOpen $R1 "$PLUGINSDIR\piece.txt" r
    ClearErrors
    next:
    FileReadByte $R1 $R2
    IfErrors done
    IntCmp $R2 10 0 byte byte
    FileWriteByte $R0 13
    byte:
    FileWriteByte $R0 $R2
    Goto next
    done:
    FileClose $R1
FunctionEnd

; The folder in UTF-8, as the rest of the text: NSIS writes its strings in the system's code
; page, which no folder's name is bound to.
Function AppendFolder
    StrCpy $R1 $INSTDIR
    System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w R1, i -1, p 0, i 0, p 0, p 0) i .R2"
    System::Alloc $R2
    Pop $R3
    System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w R1, i -1, p R3, i R2, p 0, p 0)"
    ; Without the terminating zero.
    IntOp $R2 $R2 - 1
    System::Call "kernel32::WriteFile(p R0, p R3, i R2, *i .R4, p 0)"
    System::Free $R3
FunctionEnd

Section
    SetShellVarContext all
    Call ProgramsClosed
    SetOutPath "$INSTDIR"
    File "${STAGING}\planimetro.exe"
    File "${STAGING}\pari.exe"
    Call WriteLeggimi
    File "${STAGING}\copyright.txt"
    File "/oname=disinstalla.exe" "${UNINSTALLER}"

    ; Each program alone in the window that its entry opens, titled with the entry's name: each
    ; waits for a key before the window closes, planimetro after the area too. Both start in
    ; the install folder, the output path here.
    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\${PLANIMETRO_NAME}.lnk" "$INSTDIR\planimetro.exe" "" "$INSTDIR\planimetro.exe" 0 \
        SW_SHOWNORMAL "" "${PLANIMETRO_DESCRIPTION}"
    CreateShortcut "${MENU_FOLDER}\${PARI_NAME}.lnk" "$INSTDIR\pari.exe" "" "$INSTDIR\pari.exe" 0 SW_SHOWNORMAL "" \
        "${PARI_DESCRIPTION}"
    ; As the MSI's folder has it: the text, in whatever opens a .txt, with that program's icon.
    CreateShortcut "${MENU_FOLDER}\LEGGIMI.lnk" "$INSTDIR\LEGGIMI.txt" "" "" 0 SW_SHOWNORMAL "" \
        "Che cosa fanno ${NAME} e come si usano"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\planimetro.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\LEGGIMI.txt"
    ; Run in place (_?=, last and unquoted, as NSIS reads it), the uninstaller is the process
    ; that whoever runs the entry waits for, and its status is the uninstall's; run as it
    ; stands, it hands itself to a copy in the temporary folder and returns 0 at once.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\disinstalla.exe" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\disinstalla.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KB, as Windows reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
!endif
