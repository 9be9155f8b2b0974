# The user manual: docs/manual/*.md (in file-name order) with its pictures and style sheet,
# made into a PDF by pandoc and weasyprint. The pages open it from a "Manual/English"
# folder beside the executable; quillby_copy_manual puts it there.
find_program(QUILLBY_PANDOC pandoc)
find_program(QUILLBY_WEASYPRINT weasyprint)

set(QUILLBY_MANUAL_FILE_NAME "Quillby Manager User's Manual_EN.pdf")
set(QUILLBY_MANUAL_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/manual)

if(QUILLBY_PANDOC AND QUILLBY_WEASYPRINT)
    file(GLOB _manual_chapters CONFIGURE_DEPENDS ${QUILLBY_MANUAL_SOURCE_DIR}/*.md)
    list(SORT _manual_chapters)
    file(GLOB _manual_pictures CONFIGURE_DEPENDS ${QUILLBY_MANUAL_SOURCE_DIR}/images/*.png)
    # Built under a plain name; the name with spaces and an apostrophe is only given on copying.
    set(QUILLBY_MANUAL_PDF ${CMAKE_BINARY_DIR}/manual/quillby-manual.pdf)
    add_custom_command(
        OUTPUT ${QUILLBY_MANUAL_PDF}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/manual
        COMMAND ${QUILLBY_PANDOC} ${_manual_chapters}
                --standalone --toc --toc-depth=2 --self-contained
                --resource-path=${QUILLBY_MANUAL_SOURCE_DIR}
                --css=${QUILLBY_MANUAL_SOURCE_DIR}/manual.css
                --metadata=pagetitle:Quillby\ Manager
                --output=${CMAKE_BINARY_DIR}/manual/quillby-manual.html
        COMMAND ${QUILLBY_WEASYPRINT} --quiet ${CMAKE_BINARY_DIR}/manual/quillby-manual.html ${QUILLBY_MANUAL_PDF}
        DEPENDS ${_manual_chapters} ${_manual_pictures} ${QUILLBY_MANUAL_SOURCE_DIR}/manual.css
        WORKING_DIRECTORY ${QUILLBY_MANUAL_SOURCE_DIR}
        COMMENT "Making the user manual (PDF)"
        VERBATIM)
    add_custom_target(quillby_manual ALL DEPENDS ${QUILLBY_MANUAL_PDF})
else()
    message(STATUS "pandoc or weasyprint not found (bash scripts/setup.sh installs them): no user manual")
endif()

# quillby_copy_manual(<target>)
# After each build of <target>, copies the manual to "Manual/English/" beside its executable.
function(quillby_copy_manual target)
    if(NOT TARGET quillby_manual)
        return()
    endif()
    add_dependencies(${target} quillby_manual)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${target}>/Manual/English"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLBY_MANUAL_PDF}
                "$<TARGET_FILE_DIR:${target}>/Manual/English/${QUILLBY_MANUAL_FILE_NAME}"
        COMMENT "Copying the manual beside ${target}"
        VERBATIM)
endfunction()

# The test command checks that the PDF shows every section of the source.
find_program(QUILLBY_PDFTOTEXT pdftotext)
if(TARGET quillby_manual AND QUILLBY_TESTS AND QUILLBY_PDFTOTEXT)
    add_test(NAME manual_sections
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-manual.sh ${QUILLBY_MANUAL_PDF} ${QUILLBY_MANUAL_SOURCE_DIR})
endif()
