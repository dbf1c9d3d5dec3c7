# SPDX-License-Identifier: MIT
# The release this source is, as debian/changelog's newest entry says it. Debian takes the
# package's version from there: [EPOCH:]UPSTREAM-REVISION, the revision being all after the last
# hyphen, whatever Debian and its derivatives write in it (-1, -1+b1, -1+nmu1, -1+deb13u1,
# -1~bpo12+1, -1+rpi1, -1ubuntu1). Only the upstream part is this source's, and must be the
# project's version. Sets
# PLANIMETRO_PARI_RELEASE_DATE (YYYY-MM-DD, for the manual pages) and
# PLANIMETRO_PARI_RELEASE_EPOCH (its seconds, the Windows packages' time stamp where
# SOURCE_DATE_EPOCH is unset, as dpkg-buildpackage takes it for the Debian package).
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} heading REGEX "^[a-z0-9.+-]+ \\(" LIMIT_COUNT 1)
string(REGEX REPLACE "^[a-z0-9.+-]+ \\(([^)]*)\\).*" "\\1" changelog_version "${heading}")
string(REGEX REPLACE "^[0-9]+:" "" upstream_version "${changelog_version}")
string(REGEX REPLACE "-[^-]*$" "" upstream_version "${upstream_version}")
if(NOT upstream_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR " ${changelog}: the newest entry is for version ${changelog_version} (upstream "
        "${upstream_version}), the project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}-1 at the top")
endif()
file(STRINGS ${changelog} trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${trailer}")
execute_process(COMMAND date --utc --date=${changelog_date} "+%s %Y-%m-%d"
    OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
string(REPLACE " " ";" release "${release}")
if(NOT release MATCHES "^[0-9]+;[0-9-]+$")
    message(FATAL_ERROR " ${changelog}: the newest entry has no date that `date` reads")
endif()
list(GET release 0 PLANIMETRO_PARI_RELEASE_EPOCH)
list(GET release 1 PLANIMETRO_PARI_RELEASE_DATE)
# The packages' time stamp: the builder's SOURCE_DATE_EPOCH, else the release's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(PLANIMETRO_PARI_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    set(PLANIMETRO_PARI_SOURCE_DATE_EPOCH ${PLANIMETRO_PARI_RELEASE_EPOCH})
endif()
