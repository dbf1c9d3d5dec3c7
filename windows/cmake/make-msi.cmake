# SPDX-License-Identifier: MIT
# Makes the MSI with msitools' wixl from windows/planimetro-pari.wxs, then rewrites its summary
# information with msibuild so that every build gives the same bytes. Included by
# cpack-packages.cmake, or run as `cmake -DWIXL=… -DMSIBUILD=… -DWXS=… -DVERSION=… -DPUBLISHER=…
# -DSTAGING=<files dated at the release> -DICONS=… -DTIME=… -DOUTFILE=… [-DSIGN_…] -P make-msi.cmake`.

if(NOT TIME MATCHES "^[0-9]+$")
    message(FATAL_ERROR " make-msi.cmake: TIME, the release's seconds since 1970, is \"${TIME}\"")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/product.cmake)

# The UpgradeCode, which the .wxs holds, names the project's UUIDs: each version's ProductCode,
# the same for every build of that version, and the package codes.
file(STRINGS ${WXS} upgrade_code REGEX "UpgradeCode=\"[0-9A-F-]+\"" LIMIT_COUNT 1)
string(REGEX REPLACE ".*UpgradeCode=\"([0-9A-F-]+)\".*" "\\1" upgrade_code "${upgrade_code}")
string(UUID product_code NAMESPACE ${upgrade_code} NAME "ProductCode ${VERSION}" TYPE SHA1 UPPER)

# wixl finds the files by their paths from the folder that it runs in.
get_filename_component(OUTFILE ${OUTFILE} ABSOLUTE)
file(RELATIVE_PATH icons ${STAGING} ${ICONS})
file(REMOVE ${OUTFILE})

# The MSI's LEGGIMI.txt is the zip's but where that names the usual folder: whoever deploys the
# MSI may choose another (INSTALLDIR), which Windows Installer cannot write into a text, so it
# says how to find the folder. Dated as the zip's file.
set(text ${OUTFILE}-leggimi)
file(REMOVE_RECURSE ${text})
file(MAKE_DIRECTORY ${text})
# Its lines are LF here, which file(READ) gives, and CR LF again in the file.
file(READ ${STAGING}/LEGGIMI.txt leggimi)
string(REPLACE "\r\n" "\n" leggimi "${leggimi}")
set(usual "Dopo\nl'installazione:\n\n    cd /d \"C:\\Program Files\\planimetro-pari\"\n")
string(FIND "${leggimi}" "${usual}" at)
if(at EQUAL -1)
    message(FATAL_ERROR " make-msi.cmake: LEGGIMI.txt no longer names the usual folder as this expects")
endif()
string(CONCAT chosen
    "Dopo\nl'installazione la cartella è quella scelta da chi ha installato il\n"
    "pacchetto MSI, di solito \"C:\\Program Files\\planimetro-pari\". Per trovarla:\n"
    "nel menu Start fare clic destro su \"${PLANIMETRO_PARI_PRODUCT_pari_name}\", poi su \"Apri percorso file\";\n"
    "nella cartella che si apre, clic destro su \"${PLANIMETRO_PARI_PRODUCT_pari_name}\" e \"Proprietà\": la\n"
    "casella \"Da\" la mostra. Poi, con quella cartella al posto di CARTELLA:\n"
    "\n"
    "    cd /d \"CARTELLA\"\n")
string(REPLACE "${usual}" "${chosen}" leggimi "${leggimi}")
string(REPLACE "\n" "\r\n" leggimi "${leggimi}")
file(WRITE ${text}/LEGGIMI.txt "${leggimi}")
execute_process(COMMAND touch --reference=${STAGING}/LEGGIMI.txt ${text}/LEGGIMI.txt COMMAND_ERROR_IS_FATAL ANY)

file(RELATIVE_PATH leggimi ${STAGING} ${text}/LEGGIMI.txt)

# The names and descriptions, in product.wxi beside it, which the .wxs includes: in a file, as
# XML in UTF-8, they reach wixl whatever the locale of the command line. The package's comments
# say what both programs do, in one line.
string(SUBSTRING "${PLANIMETRO_PARI_PRODUCT_pari_description_it}" 0 1 first)
string(SUBSTRING "${PLANIMETRO_PARI_PRODUCT_pari_description_it}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(product "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n")
foreach(define Suite=suite PlanimetroName=planimetro_name PlanimetroDescription=planimetro_description_it
        PariName=pari_name PariDescription=pari_description_it)
    string(REGEX MATCH "^([A-Za-z]+)=(.*)$" pair ${define})
    string(APPEND product "  <?define ${CMAKE_MATCH_1} = \"${PLANIMETRO_PARI_PRODUCT_${CMAKE_MATCH_2}}\" ?>\n")
endforeach()
string(APPEND product "  <?define Comments = \"${PLANIMETRO_PARI_PRODUCT_planimetro_description_it}; ${first}${rest}\" ?>\n")
file(WRITE ${text}/product.wxi "${product}</Include>\n")

set(ENV{TZ} UTC)
execute_process(COMMAND ${WIXL} --arch x64 -D Version=${VERSION} -D ProductCode=${product_code}
        -D "Publisher=${PUBLISHER}" -D Icons=${icons} -D Leggimi=${leggimi} -I ${text} -o ${OUTFILE} ${WXS}
    WORKING_DIRECTORY ${STAGING} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${text})

# wixl writes the time it ran and a random package code into the summary information; msibuild
# imports one of our own over it: the release's time as creation and last save, and a package code
# that is a name-based UUID of the bytes, so that two packages differ in their codes whenever they
# differ at all, as Windows Installer wants. Also the Italian template, where wixl leaves x64;1033,
# and the title, which wixl writes in English. msibuild reads the times in the local zone: UTC here.
set(work ${OUTFILE}-summary)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
# string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
set(ENV{SOURCE_DATE_EPOCH} ${TIME})
string(TIMESTAMP released "%Y/%m/%d %H:%M:%S" UTC)
function(write_summary package_code)
    string(CONCAT summary "PropertyId\tValue\r\ni2\tl255\r\n_SummaryInformation\tPropertyId\r\n"
        "2\tDatabase di installazione\r\n7\tx64;1040\r\n9\t{${package_code}}\r\n12\t${released}\r\n13\t${released}\r\n")
    file(WRITE ${work}/_SummaryInformation.idt "${summary}")
    execute_process(COMMAND ${MSIBUILD} ${OUTFILE} -i ${work}/_SummaryInformation.idt COMMAND_ERROR_IS_FATAL ANY)
endfunction()
write_summary(00000000-0000-0000-0000-000000000000)
file(SHA256 ${OUTFILE} digest)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "PackageCode ${digest}" TYPE SHA1 UPPER)
write_summary(${package_code})
file(REMOVE_RECURSE ${work})

# Signed last, given a certificate (sign.cmake's SIGN_* variables), so that the package code
# stays that of the unsigned bytes, and a signed package comes out the same from every build.
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
planimetro_pari_sign(${OUTFILE})
