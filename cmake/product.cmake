# SPDX-License-Identifier: MIT
# What the programs are called and who makes them, from product/product.txt: each KEY=VALUE
# line as PLANIMETRO_PARI_PRODUCT_KEY, its dots as underscores (planimetro.description.it is
# PLANIMETRO_PARI_PRODUCT_planimetro_description_it). A configure runs again when it changes;
# the packages' scripts read it too.
set(planimetro_pari_product_file ${CMAKE_CURRENT_LIST_DIR}/../product/product.txt)
if(PROJECT_NAME)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${planimetro_pari_product_file})
endif()
file(STRINGS ${planimetro_pari_product_file} planimetro_pari_product_lines ENCODING UTF-8 REGEX "^[a-z.]+=")
foreach(line IN LISTS planimetro_pari_product_lines)
    string(REGEX MATCH "^([a-z.]+)=(.*)$" pair "${line}")
    string(REPLACE "." "_" key "${CMAKE_MATCH_1}")
    set(PLANIMETRO_PARI_PRODUCT_${key} "${CMAKE_MATCH_2}")
endforeach()
foreach(key suite package year holder_it holder_en planimetro_name planimetro_description_it pari_name
        pari_description_it)
    if(NOT DEFINED PLANIMETRO_PARI_PRODUCT_${key})
        message(FATAL_ERROR "product/product.txt gives no ${key}")
    endif()
endforeach()
