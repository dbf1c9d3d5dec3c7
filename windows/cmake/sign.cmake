# SPDX-License-Identifier: MIT
# Signing, given a certificate (PLANIMETRO_PARI_SIGN_PKCS12) and the file of its password
# (PLANIMETRO_PARI_SIGN_PASSWORD_FILE), which osslsigncode and openssl read themselves, so that no
# command line, log or file of the build holds the password. PLANIMETRO_PARI_SIGN_TIMESTAMP_URL, an
# RFC 3161 server, stamps each signature so that it outlives the certificate.
include_guard(GLOBAL)

# planimetro_pari_check_signing(): at configure, stops unless both files are named and exist,
# and finds osslsigncode and openssl.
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

# planimetro_pari_sign(FILE): signs an executable or an MSI in place, with SHA-256, as the SIGN_*
# variables say; nothing without SIGN_PKCS12. Unstamped, as of the release (SOURCE_DATE_EPOCH) or
# the certificate's start if that came later, as no signature may claim a time before its
# certificate was valid, so that a file signs to the same bytes every time; stamped, the time is
# the server's. SIGN_NAME is the name Windows shows, as in the UAC prompt.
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
