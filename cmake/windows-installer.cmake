# Makes the Windows installer, with makensis, from packaging/installer.nsi: first the uninstaller
# alone, then the installer that carries it. Included by windows-packages.cmake, or run as
# `cmake -DMAKENSIS=… -DSCRIPT=… -DVERSION=… -DPUBLISHER=… -DCOPYRIGHT_YEAR=… -DSTAGING=…
# -DICONS=… -DOUTFILE=… -P windows-installer.cmake`. STAGING holds the installed files. With
# SIGN_PKCS12 and the rest that sign.cmake reads, the uninstaller is signed before the
# installer packs it, and then the installer.
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
set(work ${OUTFILE}-passes)
set(uninstaller ${work}/disinstalla.exe)
file(REMOVE_RECURSE ${work})
file(REMOVE ${OUTFILE})
file(MAKE_DIRECTORY ${work})
foreach(pass UNINSTALLER_PASS INSTALLER)
    set(out ${OUTFILE})
    if(pass STREQUAL UNINSTALLER_PASS)
        set(out ${work}/uninstaller-pass.exe)
    endif()
    execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8 -D${pass}
            -DVERSION=${VERSION} "-DPUBLISHER=${PUBLISHER}" -DCOPYRIGHT_YEAR=${COPYRIGHT_YEAR}
            -DSTAGING=${STAGING} -DICONS=${ICONS} -DUNINSTALLER=${uninstaller} -DOUTFILE=${out} ${SCRIPT}
        COMMAND_ERROR_IS_FATAL ANY)
    if(pass STREQUAL UNINSTALLER_PASS)
        planimetro_pari_sign(${uninstaller})
    endif()
endforeach()
planimetro_pari_sign(${OUTFILE})
file(REMOVE_RECURSE ${work})
