# SPDX-License-Identifier: MIT
# The web pages' tests, label web, included by tests/CMakeLists.txt where the dialogue tables
# are built: in each engine a school's browsers have (Chromium; WebKit, every browser of an iPad;
# Gecko, Firefox's), the tables run against the pages opened from a file and served by a local
# static server, each case compared byte for byte with what the native program shows at a UTF-8
# terminal; then what only a page has (checks.py), each check once for each engine.
planimetro_pari_find_tool(PLANIMETRO_PARI_CHROMIUM chromium chromium "The web pages' tests need")
planimetro_pari_find_tool(PLANIMETRO_PARI_CHROMEDRIVER chromedriver chromium-driver "The web pages' tests need")
# Debian's Python, whatever else stands first on the PATH, with Debian's Selenium.
planimetro_pari_find_tool(PLANIMETRO_PARI_WEB_PYTHON python3 python3 "The web pages' tests need"
    PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} -c "from selenium.webdriver import Chrome, ChromeOptions"
    RESULT_VARIABLE no_selenium OUTPUT_QUIET ERROR_QUIET)
if(no_selenium)
    message(FATAL_ERROR " The web pages' tests need Selenium (Debian package python3-selenium)")
endif()
planimetro_pari_find_tool(PLANIMETRO_PARI_WEBKITDRIVER WebKitWebDriver webkit2gtk-driver "The web pages' tests need")
planimetro_pari_find_tool(PLANIMETRO_PARI_MINIBROWSER MiniBrowser webkit2gtk-driver "The web pages' tests need"
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/webkit2gtk-4.1 NO_DEFAULT_PATH)
planimetro_pari_find_tool(PLANIMETRO_PARI_XVFB Xvfb xvfb "The web pages' tests need")
planimetro_pari_find_tool(PLANIMETRO_PARI_FIREFOX firefox-esr firefox-esr "The web pages' tests need")
planimetro_pari_find_tool(PLANIMETRO_PARI_NODE node nodejs "The web pages' tests need")
set(web_dir ${PROJECT_SOURCE_DIR}/web/tests)
# Firefox's driver and the accessibility audit, from the npm registry as package-lock.json pins
# them: installed beside the tests by the README's line, never fetched by a test.
foreach(module puppeteer-core axe-core)
    set(version)
    if(EXISTS ${web_dir}/node_modules/${module}/package.json)
        file(READ ${web_dir}/node_modules/${module}/package.json manifest)
        string(JSON version ERROR_VARIABLE unreadable GET "${manifest}" version)
    endif()
    if(NOT version)
        message(FATAL_ERROR " The web pages' tests need ${module} (npm ci --prefix web/tests)")
    endif()
endforeach()

add_dependencies(dialogue_tests web_pages)
set(browser_env CHROMIUM=${PLANIMETRO_PARI_CHROMIUM} CHROMEDRIVER=${PLANIMETRO_PARI_CHROMEDRIVER}
    WEBKITDRIVER=${PLANIMETRO_PARI_WEBKITDRIVER} MINIBROWSER=${PLANIMETRO_PARI_MINIBROWSER}
    XVFB=${PLANIMETRO_PARI_XVFB} FIREFOX=${PLANIMETRO_PARI_FIREFOX} NODE=${PLANIMETRO_PARI_NODE})
foreach(engine chromium webkit firefox)
    # The cases of an engine share browsers that a keeper holds (browsers.py), each case alone in
    # its browser while it runs: starting a browser for each case cost more than the case.
    set(keeper ${CMAKE_CURRENT_BINARY_DIR}/browsers-${engine}.socket)
    add_test(NAME web.${engine}.browsers_start COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/browsers.py
        start ${engine} ${keeper})
    add_test(NAME web.${engine}.browsers_stop COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/browsers.py
        stop ${keeper})
    set_tests_properties(web.${engine}.browsers_start PROPERTIES LABELS web TIMEOUT 300
        FIXTURES_SETUP web_${engine}_browsers ENVIRONMENT "${browser_env}")
    set_tests_properties(web.${engine}.browsers_stop PROPERTIES LABELS web TIMEOUT 300
        FIXTURES_CLEANUP web_${engine}_browsers)
    foreach(origin file http)
        set(emulator "${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/pagina.py --engine ${engine} --browsers ${keeper}")
        if(origin STREQUAL "http")
            string(APPEND emulator " --http")
        endif()
        # On a busy machine a browser may take its time.
        gtest_discover_tests(dialogue_tests TEST_PREFIX "web.${engine}.${origin}." TEST_FILTER "*Dialogue*"
            TEST_LIST web_${engine}_${origin}_TESTS NO_PRETTY_VALUES PROPERTIES LABELS web TIMEOUT 600
            FIXTURES_REQUIRED web_${engine}_browsers)
        planimetro_pari_name_the_programs(web_${engine}_${origin}_TESTS
            PLANIMETRO=${PLANIMETRO_PARI_WEB_FOLDER}/planimetro.html PARI=${PLANIMETRO_PARI_WEB_FOLDER}/pari.html
            "EMULATOR=${emulator}" NATIVE_PLANIMETRO=$<TARGET_FILE:planimetro> NATIVE_PARI=$<TARGET_FILE:pari>
            ${browser_env})
    endforeach()
endforeach()

# What only a page has (checks.py), how it starts (start.py), its accessibility (audit.py:
# axe-core's WCAG rules and the accessibility tree) and the folder as a whole with its service
# worker (folder.py), one test each in each engine, each script
# saying what each check proves; a check that asks what an engine cannot do is skipped there,
# saying why. SCREENSHOTS=FOLDER in the test's environment keeps a picture of each page there.
foreach(script checks audit start folder)
    execute_process(COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/${script}.py --list
        OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE unlisted)
    if(unlisted OR NOT names)
        message(FATAL_ERROR "web/tests/${script}.py --list named no check")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_dir}/${script}.py)
    string(REPLACE "\n" ";" names "${names}")
    foreach(engine chromium webkit firefox)
        foreach(check IN LISTS names)
            add_test(NAME web.${engine}.${check} COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/${script}.py
                ${check} ${PLANIMETRO_PARI_WEB_FOLDER})
            set_tests_properties(web.${engine}.${check} PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77
                ENVIRONMENT "${browser_env};ENGINE=${engine}")
        endforeach()
    endforeach()
endforeach()

