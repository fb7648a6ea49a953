# yt_host_runs_i386(VAR): sets VAR to ON when this host executes i386 code,
# else OFF. It asks scripts/host-runs-i386, the one probe that install-deps
# and the Makefile ask too, on every configure: the answer is a fact of the
# machine (or of the launcher it runs under), never a cached setting.
function(yt_host_runs_i386 var)
  execute_process(COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/host-runs-i386
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
endfunction()

# cmake -P HostKind.cmake prints the answer, for the fixture's test of it.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  yt_host_runs_i386(answer)
  message("${answer}")
endif()
