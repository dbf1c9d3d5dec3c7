; The Windows installer, in Italian: the programs, LEGGIMI.txt and the copyright text under
; Program Files, a Start-menu folder with an entry for each program, and an entry among the
; installed programs with an uninstaller that removes all of it. /S installs and uninstalls
; silently. makensis is given VERSION, PUBLISHER, STAGING (the folder that holds the files),
; ICONS (the folder of the programs' icons) and OUTFILE.
Unicode true
Target amd64-unicode
; The same bytes from every build: no file keeps the time it was built at, and one solid
; stream compresses alike everywhere.
SetDateSave off
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define NAME "planimetro e pari"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari"
!define MENU_FOLDER "$SMPROGRAMS\${NAME}"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\planimetro-pari"
BrandingText "${NAME} ${VERSION}"

!define MUI_ICON "${ICONS}\planimetro.ico"
!define MUI_UNICON "${ICONS}\planimetro.ico"
!define MUI_ABORTWARNING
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
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEGGIMI.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Apri LEGGIMI.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Disinstallazione completata"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "La disinstallazione è stata completata correttamente."
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Italian"

; The installer's own version information, in Italian, as the programs have theirs.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "LegalCopyright" "Copyright © 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileDescription" "Installazione di ${NAME}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "InternalName" "planimetro-pari-setup"
VIAddVersionKey /LANG=${LANG_ITALIAN} "OriginalFilename" "planimetro-pari-${VERSION}-win64-setup.exe"

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGING}\planimetro.exe"
    File "${STAGING}\pari.exe"
    File "${STAGING}\LEGGIMI.txt"
    File "${STAGING}\copyright.txt"
    WriteUninstaller "$INSTDIR\disinstalla.exe"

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
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\disinstalla.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\disinstalla.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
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
