# Installing (cmake --install) and the Debian package (cpack -G DEB in the build folder).
# The application keeps the layout it expects, a folder of its own with "Resource" and
# "Manual" beside the executable; the three programs are on the PATH; a udev rule lets the
# user at the computer open the device; desktop entry, AppStream metadata, icons and
# manual pages make it a citizen of the desktop.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TARGET quillby_manager OR NOT TARGET quillby_cli
   OR NOT TARGET quillby_sim)
    return()
endif()

set(QUILLBY_APP_ID com.kavrin.quillbymanager)
set(QUILLBY_INSTALL_APPDIR lib/quillby-manager)
set(_source ${PROJECT_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)

# The udev rule and the metadata name the device by the configured vendor ID, as 4 hex digits.
string(REGEX REPLACE "^0[xX]" "" _vendor "${QUILLBY_USB_VENDOR_ID}")
math(EXPR _vendor "0x${_vendor}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" _vendor "${_vendor}")
string(LENGTH "${_vendor}" _length)
while(_length LESS 4)
    string(PREPEND _vendor "0")
    string(LENGTH "${_vendor}" _length)
endwhile()
string(TOLOWER "${_vendor}" QUILLBY_UDEV_VENDOR)
string(TOUPPER "${_vendor}" QUILLBY_UDEV_VENDOR_UPPER)

configure_file(${_source}/70-quillby.rules.in ${_generated}/70-quillby.rules @ONLY)
configure_file(${_source}/${QUILLBY_APP_ID}.metainfo.xml.in ${_generated}/${QUILLBY_APP_ID}.metainfo.xml @ONLY)
configure_file(${_source}/changelog.in ${_generated}/changelog @ONLY)
# quillby-manager on the PATH is a link into the application's folder, so the program
# still finds its pictures and manual beside its real path.
file(CREATE_LINK "../${QUILLBY_INSTALL_APPDIR}/Quillby Manager" ${_generated}/quillby-manager SYMBOLIC)

set(_compressed)
foreach(_file IN ITEMS ${PROJECT_SOURCE_DIR}/docs/man/quillby-manager.1 ${PROJECT_SOURCE_DIR}/docs/man/quillby-cli.1
                       ${PROJECT_SOURCE_DIR}/docs/man/quillby-sim.1
                       ${_generated}/changelog)
    get_filename_component(_name ${_file} NAME)
    add_custom_command(OUTPUT ${_generated}/${_name}.gz
        COMMAND ${CMAKE_COMMAND} -DIN=${_file} -DOUT=${_generated}/${_name}.gz -P ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
        DEPENDS ${_file} ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
        VERBATIM)
    list(APPEND _compressed ${_generated}/${_name}.gz)
endforeach()
add_custom_target(quillby_package_files ALL DEPENDS ${_compressed})

install(TARGETS quillby_manager RUNTIME DESTINATION ${QUILLBY_INSTALL_APPDIR})
install(TARGETS quillby_cli quillby_sim RUNTIME DESTINATION bin)
install(FILES ${_generated}/quillby-manager DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${QUILLBY_INSTALL_APPDIR}/Resource
        FILES_MATCHING PATTERN "*.png")
if(TARGET quillby_manual)
    install(FILES ${QUILLBY_MANUAL_PDF} DESTINATION ${QUILLBY_INSTALL_APPDIR}/Manual/English
            RENAME "${QUILLBY_MANUAL_FILE_NAME}")
endif()
install(FILES ${_generated}/70-quillby.rules DESTINATION lib/udev/rules.d)
install(FILES ${_source}/${QUILLBY_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_generated}/${QUILLBY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(_size IN ITEMS 16 22 24 32 48 64 128 256 512)
    install(FILES ${_source}/icons/quillby-manager-${_size}.png
            DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME quillby-manager.png)
endforeach()
install(FILES ${_generated}/quillby-manager.1.gz ${_generated}/quillby-cli.1.gz ${_generated}/quillby-sim.1.gz
        DESTINATION share/man/man1)
install(FILES ${_source}/copyright ${_generated}/changelog.gz DESTINATION share/doc/quillby-manager)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillby-manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillby Manager developers <quillby-manager@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manager for the Quillby chord and pattern sequencer")
# CPack puts the summary first and indents the paragraphs for the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillby Manager lists the projects and chord sets stored on a Quillby, a USB
chord and pattern sequencer, beside the project and chord-set files on the
computer, copies them both ways, renames and deletes them, and converts the
device's current pattern to and from Standard MIDI Files.

The package also holds quillby-cli, which does the same from a terminal and
backs up and restores the whole device, and quillby-sim, a simulated device.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are the libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
