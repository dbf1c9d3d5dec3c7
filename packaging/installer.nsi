; The Windows installer, in Italian: the programs, LEGGIMI.txt and the copyright text under
; Program Files, a Start-menu folder with an entry for each program, and an entry among the
; installed programs with an uninstaller that removes all of it. /S installs and uninstalls
; silently. makensis is given VERSION, PUBLISHER, STAGING (the folder that holds the files) and
; OUTFILE.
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

!define MUI_ABORTWARNING
; No licence is granted yet: the page shows the copyright text, and going on needs no consent.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Nessuna licenza e' ancora concessa: il testo dice che cosa e' permesso."
!insertmacro MUI_PAGE_LICENSE "${STAGING}\copyright.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGING}\planimetro.exe"
    File "${STAGING}\pari.exe"
    File "${STAGING}\LEGGIMI.txt"
    File "${STAGING}\copyright.txt"
    WriteUninstaller "$INSTDIR\disinstalla.exe"

    ; planimetro makes no pause after the area, so its window is a command interpreter that
    ; stays open; pari's own pause keeps its window until the verdict has been read. Both start
    ; in the install folder, the output path here.
    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\Planimetro.lnk" "$SYSDIR\cmd.exe" '/k "$INSTDIR\planimetro.exe"' \
        "$INSTDIR\planimetro.exe" 0 SW_SHOWNORMAL "" "Calcola l'area di un quadrato o di un triangolo"
    CreateShortcut "${MENU_FOLDER}\Pari.lnk" "$INSTDIR\pari.exe" "" "$INSTDIR\pari.exe" 0 SW_SHOWNORMAL "" \
        "Dice se un numero intero e' pari o dispari"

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
