# SPDX-License-Identifier: MIT
# The web pages' tests, label web, included by tests/CMakeLists.txt where the dialogue tables
# are built: the tables run against the pages in headless Chromium, opened from a file and
# served by a local static server, each case compared byte for byte with what the native
# program shows at a UTF-8 terminal; then what only a page has (checks.py).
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

add_dependencies(dialogue_tests web_pages)
set(web_dir ${PROJECT_SOURCE_DIR}/web/tests)
set(browser_env CHROMIUM=${PLANIMETRO_PARI_CHROMIUM} CHROMEDRIVER=${PLANIMETRO_PARI_CHROMEDRIVER})
foreach(origin file http)
    set(emulator "${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/pagina.py")
    if(origin STREQUAL "http")
        string(APPEND emulator " --http")
    endif()
    gtest_discover_tests(dialogue_tests TEST_PREFIX "web.${origin}." TEST_FILTER "*Dialogue*"
        TEST_LIST web_${origin}_TESTS NO_PRETTY_VALUES PROPERTIES LABELS web)
    planimetro_pari_name_the_programs(web_${origin}_TESTS
        PLANIMETRO=${PLANIMETRO_PARI_WEB_FOLDER}/planimetro.html PARI=${PLANIMETRO_PARI_WEB_FOLDER}/pari.html
        "EMULATOR=${emulator}" NATIVE_PLANIMETRO=$<TARGET_FILE:planimetro> NATIVE_PARI=$<TARGET_FILE:pari>
        ${browser_env})
endforeach()

# What only a page has, one test each (checks.py says what each proves). SCREENSHOTS=FOLDER in
# the test's environment keeps a picture of each page there.
foreach(check pause_takes_one_key pause_takes_a_tap restart_runs_the_dialogue_again
        the_enter_that_ends_does_not_restart asks_nothing_of_the_network works_offline_once_served
        fits_a_phone_and_the_dark the_result_stays_after_more_keys prompts_and_the_line_stay_in_view
        the_live_region_gets_whole_lines typing_reaches_the_line_after_a_click_or_tab
        ctrl_d_ends_the_input_in_either_case pasted_lines_are_echoed_as_lines
        says_why_when_its_script_cannot_run gives_the_browser_its_icons)
    add_test(NAME web.${check} COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/checks.py ${check}
        ${PLANIMETRO_PARI_WEB_FOLDER})
    set_tests_properties(web.${check} PROPERTIES LABELS web TIMEOUT 120 ENVIRONMENT "${browser_env}")
endforeach()

# The folder as a whole and its service worker (folder.py says what each proves).
foreach(check files_as_readers_need_them the_zip_is_the_folder the_index_links_every_page
        works_offline_from_every_page next_release_replaces_the_first)
    add_test(NAME web.folder.${check} COMMAND ${PLANIMETRO_PARI_WEB_PYTHON} ${web_dir}/folder.py ${check}
        ${PLANIMETRO_PARI_WEB_FOLDER})
    set_tests_properties(web.folder.${check} PROPERTIES LABELS web TIMEOUT 180 ENVIRONMENT "${browser_env}")
endforeach()
