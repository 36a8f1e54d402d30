# Runs make_clips for the build. Status 1 means some clips could not be made:
# they are listed, and the clips that were made stand.
#   cmake -DTOOL=<make_clips> -DOUT=<clip folder> -DDATA=<stroke data> -DCONTENT=<content> -P ...
execute_process(COMMAND ${TOOL} ${OUT} ${DATA} ${CONTENT} RESULT_VARIABLE status)
if(status EQUAL 1)
  message(WARNING "Some clips could not be made; see the list above.")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "make_clips failed: ${status}")
endif()
