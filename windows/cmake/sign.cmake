# SPDX-License-Identifier: MIT
# Signing, when the build is given a certificate: -DPLANIMETRO_PARI_SIGN_PKCS12=FILE, a PKCS#12
# file with the certificate and its key, and -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE=FILE, the file
# that holds its password. osslsigncode and openssl read the password from that file themselves:
# no command line, log or file of the build holds it, only the file's name. Without them nothing
# is signed. -DPLANIMETRO_PARI_SIGN_TIMESTAMP_URL=URL, an RFC 3161 time-stamp server's address,
# has each signature stamped there, so that it still verifies once the certificate has expired.
#
# At configure, planimetro_pari_check_signing() stops unless both name files, and finds
# osslsigncode and openssl. When the packages are made, planimetro_pari_sign(FILE) signs FILE,
# an executable or an MSI, in place, with SHA-256. Unstamped, it is signed as of the release's
# time, SOURCE_DATE_EPOCH, or of the certificate's start if that came later (no signature
# claims a time when its certificate was not yet valid), so that the same file signs to the same
# bytes every time; stamped, the time is the server's, and each signature differs. It reads
# SIGN_OSSLSIGNCODE, SIGN_OPENSSL, SIGN_PKCS12, SIGN_PASSWORD_FILE, SIGN_TIMESTAMP_URL and
# SIGN_NAME (the name that Windows shows, as the UAC prompt's program name), and leaves FILE as
# it is when SIGN_PKCS12 is empty or unset.
include_guard(GLOBAL)

function(planimetro_pari_check_signing)
    if(NOT PLANIMETRO_PARI_SIGN_PKCS12 AND NOT PLANIMETRO_PARI_SIGN_PASSWORD_FILE)
        if(PLANIMETRO_PARI_SIGN_TIMESTAMP_URL)
            message(FATAL_ERROR " PLANIMETRO_PARI_SIGN_TIMESTAMP_URL stamps signatures: it needs a certificate, "
                "PLANIMETRO_PARI_SIGN_PKCS12 and PLANIMETRO_PARI_SIGN_PASSWORD_FILE")
        endif()
        return()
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
    planimetro_pari_find_tool(PLANIMETRO_PARI_OPENSSL openssl openssl "Signing the Windows packages needs")
endfunction()

# planimetro_pari_certificate_start(VARIABLE): the start of SIGN_PKCS12's certificate, the one
# with the key, in seconds since 1970; empty, with what openssl said in VARIABLE_said, if it
# could not be read.
function(planimetro_pari_certificate_start variable)
    execute_process(COMMAND ${SIGN_OPENSSL} pkcs12 -in ${SIGN_PKCS12} -passin file:${SIGN_PASSWORD_FILE} -nokeys -clcerts
        COMMAND ${SIGN_OPENSSL} x509 -noout -startdate
        RESULT_VARIABLE status OUTPUT_VARIABLE start ERROR_VARIABLE said)
    if(status EQUAL 0 AND start MATCHES "^notBefore=([^\n]+)")
        execute_process(COMMAND date --utc +%s --date=${CMAKE_MATCH_1} RESULT_VARIABLE status OUTPUT_VARIABLE start
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE said)
    endif()
    if(NOT status EQUAL 0 OR NOT start MATCHES "^[0-9]+$")
        set(start "")
    endif()
    string(STRIP "${said}" said)
    set(${variable} ${start} PARENT_SCOPE)
    set(${variable}_said "${said}" PARENT_SCOPE)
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
    if(SIGN_TIMESTAMP_URL)
        set(time -ts ${SIGN_TIMESTAMP_URL})
    else()
        planimetro_pari_certificate_start(start)
        set(time -time $ENV{SOURCE_DATE_EPOCH})
        if(start AND start GREATER $ENV{SOURCE_DATE_EPOCH})
            set(time -time ${start})
        endif()
    endif()
    set(signed ${file}.signed)
    file(REMOVE ${signed})
    execute_process(COMMAND ${SIGN_OSSLSIGNCODE} sign -pkcs12 ${SIGN_PKCS12} -readpass ${SIGN_PASSWORD_FILE}
            -h sha256 ${name} ${time} -in ${file} -out ${signed}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status EQUAL 0)
        file(REMOVE ${signed})
        string(STRIP "${said}" said)
        string(REPLACE "\n" "\n   " said "${said}")
        set(server "")
        if(SIGN_TIMESTAMP_URL)
            set(server " Or is the time-stamp server ${SIGN_TIMESTAMP_URL} out of reach?")
        endif()
        message(FATAL_ERROR " Signing ${file} failed: osslsigncode could not sign it with the key in\n"
            " ${SIGN_PKCS12} and the password in ${SIGN_PASSWORD_FILE}:\n"
            " is that the password of that PKCS#12 file?${server} osslsigncode said:\n   ${said}")
    endif()
    # The key opened, but its certificate did not for openssl: the time would be a guess.
    if(NOT SIGN_TIMESTAMP_URL AND NOT start)
        file(REMOVE ${signed})
        message(FATAL_ERROR " Signing ${file} failed: openssl could not read the start of the certificate in\n"
            " ${SIGN_PKCS12}, which the signing time may not precede. It said:\n   ${start_said}")
    endif()
    # Copied over the file, which keeps its mode: a program stays executable.
    execute_process(COMMAND cp ${signed} ${file} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${signed})
endfunction()
