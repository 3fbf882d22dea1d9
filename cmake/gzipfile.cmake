# cmake -DINPUT=file -DOUTPUT=file.gz -P gzipfile.cmake: compresses INPUT the way Debian
# wants packaged documentation: best compression, and no name or time stamp in the
# header, so that two builds of the same text give the same bytes.
execute_process(COMMAND gzip -9n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip ${INPUT} failed: ${result}")
endif()
