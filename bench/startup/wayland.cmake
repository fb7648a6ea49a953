# The start-up benchmark on Wayland (run-startup-wayland): wlprobe and the
# shim it preloads, which time a client's first committed buffer, and the
# floor, wlref on xdg-shell. Left out where the Wayland development files
# are missing.
pkg_check_modules(YT_STARTUP_WL QUIET IMPORTED_TARGET wayland-client cairo fontconfig)
pkg_get_variable(yt_startup_protocols wayland-protocols pkgdatadir)
find_program(YT_STARTUP_SCANNER wayland-scanner)
if(NOT YT_STARTUP_WL_FOUND OR NOT yt_startup_protocols OR NOT YT_STARTUP_SCANNER)
  message(STATUS "bench/startup: Wayland, cairo, fontconfig, wayland-protocols or wayland-scanner missing, "
                 "the Wayland start-up benchmark is not built")
  return()
endif()

set(gen ${CMAKE_CURRENT_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${gen})
set(wl_sources)
foreach(proto stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
  get_filename_component(name ${proto} NAME)
  set(xml ${yt_startup_protocols}/${proto}.xml)
  add_custom_command(OUTPUT ${gen}/${name}-client-protocol.h ${gen}/${name}-protocol.c
    COMMAND ${YT_STARTUP_SCANNER} client-header ${xml} ${gen}/${name}-client-protocol.h
    COMMAND ${YT_STARTUP_SCANNER} private-code ${xml} ${gen}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND wl_sources ${gen}/${name}-client-protocol.h ${gen}/${name}-protocol.c)
endforeach()

add_executable(startup_wlref wlref.c ${wl_sources})
target_include_directories(startup_wlref PRIVATE ${gen})
target_link_libraries(startup_wlref PRIVATE PkgConfig::YT_STARTUP_WL)
set_target_properties(startup_wlref PROPERTIES OUTPUT_NAME wlref C_STANDARD 11)

add_executable(startup_wlprobe wlprobe.c)
set_target_properties(startup_wlprobe PROPERTIES OUTPUT_NAME wlprobe C_STANDARD 11)
add_library(startup_commit_shim MODULE commit-shim.c)
set_target_properties(startup_commit_shim PROPERTIES OUTPUT_NAME commit-shim PREFIX "" C_STANDARD 11
                      C_VISIBILITY_PRESET hidden)
# Only its headers: the client's own libwayland is the one it calls.
target_include_directories(startup_commit_shim PRIVATE ${YT_STARTUP_WL_INCLUDE_DIRS})
target_link_libraries(startup_commit_shim PRIVATE ${CMAKE_DL_LIBS})
foreach(t startup_wlref startup_wlprobe startup_commit_shim)
  target_compile_options(${t} PRIVATE -Wall -Wextra $<$<BOOL:${YT_WERROR}>:-Werror>)
endforeach()
