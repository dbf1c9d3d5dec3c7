# Installs a text file compressed, as Debian keeps manual pages and changelogs. gzip -n keeps
# the name and time stamp out of the file, so each build gives the same bytes; without gzip the
# file is installed as it is.
find_program(PLANIMETRO_PARI_GZIP gzip DOC "Compresses the manual pages and the changelog")

# planimetro_pari_install_compressed(FILE DESTINATION): FILE relative to the current source
# folder, or a file the build makes, by its full path.
function(planimetro_pari_install_compressed file destination)
    if(IS_ABSOLUTE ${file})
        set(source ${file})
        set(compressed ${file}.gz)
    else()
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
    endif()
    if(NOT PLANIMETRO_PARI_GZIP)
        install(FILES ${source} DESTINATION ${destination})
        return()
    endif()
    get_filename_component(compressed_dir ${compressed} DIRECTORY)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
        COMMAND ${PLANIMETRO_PARI_GZIP} -9 -n -c ${source} > ${compressed}
        DEPENDS ${source}
        VERBATIM)
    string(MAKE_C_IDENTIFIER "compressed_${file}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
endfunction()
