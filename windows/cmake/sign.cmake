# SPDX-License-Identifier: MIT
# Signing, when the build is given a certificate: -DPLANIMETRO_PARI_SIGN_PKCS12=FILE, a PKCS#12
# file with the certificate and its key, and -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE=FILE, the file
# that holds its password. osslsigncode reads the password from that file itself: no command
# line, log or file of the build holds it, only the file's name. Without them nothing is signed.
#
# At configure, planimetro_pari_check_signing() stops unless both name files, and finds
# osslsigncode. When the packages are made, planimetro_pari_sign(FILE) signs FILE, an executable
# or an MSI, in place, with SHA-256, as of the release's time, SOURCE_DATE_EPOCH, so that the same
# file signs to the same bytes every time; it reads SIGN_OSSLSIGNCODE, SIGN_PKCS12,
# SIGN_PASSWORD_FILE and SIGN_NAME (the name that Windows shows, as the UAC prompt's program
# name), and leaves FILE as it is when SIGN_PKCS12 is empty or unset.
include_guard(GLOBAL)

function(planimetro_pari_check_signing)
    if(NOT PLANIMETRO_PARI_SIGN_PKCS12 AND NOT PLANIMETRO_PARI_SIGN_PASSWORD_FILE)
        return()
    endif()
    if(NOT PLANIMETRO_PARI_PACKAGE)
        message(FATAL_ERROR " PLANIMETRO_PARI_SIGN_PKCS12 signs the Windows packages: it needs PLANIMETRO_PARI_PACKAGE=ON")
    endif()
    if(NOT PLANIMETRO_PARI_SIGN_PKCS12 OR NOT PLANIMETRO_PARI_SIGN_PASSWORD_FILE)
        message(FATAL_ERROR " Signing needs both PLANIMETRO_PARI_SIGN_PKCS12, the PKCS#12 file of the certificate and "
            "its key, and PLANIMETRO_PARI_SIGN_PASSWORD_FILE, the file that holds its password")
    endif()
    foreach(option PKCS12 PASSWORD_FILE)
        set(file ${PLANIMETRO_PARI_SIGN_${option}})
        if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
            message(FATAL_ERROR " PLANIMETRO_PARI_SIGN_${option}: there is no file ${file}")
        endif()
    endforeach()
    planimetro_pari_find_tool(PLANIMETRO_PARI_OSSLSIGNCODE osslsigncode osslsigncode "Signing the Windows packages needs")
endfunction()

function(planimetro_pari_sign file)
    if(NOT SIGN_PKCS12)
        return()
    endif()
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR " Signing ${file} needs the release's time in SOURCE_DATE_EPOCH")
    endif()
    set(name)
    if(SIGN_NAME)
        set(name -n ${SIGN_NAME})
    endif()
    set(signed ${file}.signed)
    file(REMOVE ${signed})
    execute_process(COMMAND ${SIGN_OSSLSIGNCODE} sign -pkcs12 ${SIGN_PKCS12} -readpass ${SIGN_PASSWORD_FILE}
            -h sha256 ${name} -time $ENV{SOURCE_DATE_EPOCH} -in ${file} -out ${signed}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status EQUAL 0)
        file(REMOVE ${signed})
        string(STRIP "${said}" said)
        string(REPLACE "\n" "\n   " said "${said}")
        message(FATAL_ERROR " Signing ${file} failed: osslsigncode could not sign it with the key in\n"
            " ${SIGN_PKCS12} and the password in ${SIGN_PASSWORD_FILE}:\n"
            " is that the password of that PKCS#12 file? osslsigncode said:\n   ${said}")
    endif()
    # Copied over the file, which keeps its mode: a program stays executable.
    execute_process(COMMAND cp ${signed} ${file} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${signed})
endfunction()
