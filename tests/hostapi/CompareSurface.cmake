# Lists the host assembly's surface into OUT and fails, showing the difference, when it is not LISTING.
execute_process(COMMAND ${MONO} ${TOOL} list ${HOST} OUTPUT_FILE ${OUT} RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "listing the surface of ${HOST} failed (${listed})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${LISTING} ${OUT} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${LISTING} ${OUT})
  message(FATAL_ERROR "VesperHost.dll's public surface differs from ${LISTING} (lines - checked in, + now). "
                      "If the change is intended: cmake --build build --target update_host_surface, and commit the listing.")
endif()
