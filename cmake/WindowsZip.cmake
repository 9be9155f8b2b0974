# The Windows application folder as a zip for users: "Quillby Manager/" holding the
# executable with its Resource/ pictures and Manual/ beside it, as the program expects
# them. Built with the application (build-windows/Quillby-Manager-<version>-windows.zip).
if(NOT WIN32 OR NOT TARGET quillby_manager)
    return()
endif()

set(_stage ${CMAKE_BINARY_DIR}/windows-zip)
set(QUILLBY_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Quillby-Manager-${PROJECT_VERSION}-windows.zip)
add_custom_command(OUTPUT ${QUILLBY_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_stage}/Quillby Manager"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:quillby_manager>" "${_stage}/Quillby Manager/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "$<TARGET_FILE_DIR:quillby_manager>/Resource"
            "${_stage}/Quillby Manager/Resource"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "$<TARGET_FILE_DIR:quillby_manager>/Manual"
            "${_stage}/Quillby Manager/Manual"
    COMMAND ${CMAKE_COMMAND} -E chdir ${_stage} ${CMAKE_COMMAND} -E tar cf ${QUILLBY_WINDOWS_ZIP} --format=zip "Quillby Manager"
    DEPENDS quillby_manager
    COMMENT "Packing the Windows application folder"
    VERBATIM)
add_custom_target(quillby_windows_zip ALL DEPENDS ${QUILLBY_WINDOWS_ZIP})
