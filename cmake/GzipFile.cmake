# cmake -DIN=<file> -DOUT=<file.gz> -P GzipFile.cmake
# Compresses the way Debian wants it: best compression, no name or time stamp inside.
execute_process(COMMAND gzip -9 -n -c INPUT_FILE "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${IN} failed: ${result}")
endif()
