# covenly_man_page(<section> <scdoc source>): builds the manual page with scdoc, compressed as Debian keeps
# manual pages, and installs it. Without scdoc the page is left out and the build goes on.
find_program(SCDOC_EXECUTABLE scdoc)
function(covenly_man_page section source)
    get_filename_component(page ${source} NAME_WE)
    if(NOT SCDOC_EXECUTABLE)
        message(STATUS "scdoc not found: the ${page}(${section}) manual page is not built")
        return()
    endif()
    set(roff ${CMAKE_CURRENT_BINARY_DIR}/${page}.${section})
    add_custom_command(OUTPUT ${roff} ${roff}.gz
        COMMAND ${SCDOC_EXECUTABLE} < ${source} > ${roff}
        COMMAND gzip -9nkf ${roff}
        DEPENDS ${source}
        COMMENT "Building the ${page}(${section}) manual page" VERBATIM)
    add_custom_target(${page}_man ALL DEPENDS ${roff} ${roff}.gz)
    install(FILES ${roff}.gz DESTINATION share/man/man${section})
endfunction()
