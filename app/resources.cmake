# The program's resources: the icon, the About picture and the version record,
# and everything the build makes of them.
#
# include() this file (it guards itself) before the targets that use it; the
# top-level CMakeLists.txt does, ahead of app/ and tests/. It defines:
#
#   yt_add_resources(<target>)  the one call for the executable: the Linux or
#       the Win32 form below, whichever the build is for.
#   yt_add_linux_resources(<target>)  compiles MAINICON, ABOUTPICTURE and
#       VERSIONINFO into <target> (an executable) for res::Find, and links
#       yt_maker and yt_resources.
#   yt_add_win32_resources(<target>)  adds the generated yeartally.rc to
#       <target>, and links yt_maker; the project must have enabled the RC
#       language.
#   yt_maker               INTERFACE library: include dir of yt_maker.h
#                          (YT_MAKER_NAME, YT_MAKER_EMAIL string macros).
#   yt_app_resources       OBJECT library behind yt_add_linux_resources.
#   yt_icon_png            builds YT_ICON_PNG_FILE (part of ALL).
#   redraw-art             not built by default: rebuilds app/art's drawing
#                          programs and rewrites the committed .ico and .bmp.
#
# and these variables (absolute paths):
#   YT_ICON_FILE, YT_ABOUT_PICTURE_FILE        the committed art
#   YT_RC_FILE, YT_VERSIONINFO_FILE, YT_DESKTOP_FILE, YT_METAINFO_FILE,
#   YT_ICON_PNG_FILE, YT_MAKER_HEADER_DIR      generated into the build tree
#
# The embedded VERSIONINFO is ASCII text, LF line ends, one item a line:
#   [VS_FIXEDFILEINFO]          FileVersion=, ProductVersion= (a.b.c.d),
#                               FileFlagsMask=, FileFlags=, FileOS=, FileType=,
#                               FileSubtype= (hex), FileDate=0 (none)
#   [StringFileInfo 040904E4]   Key=Value for each string in the record's order;
#                               a value runs to the end of its line
#   [VarFileInfo]               Translation=<language> <code page>
include_guard(GLOBAL)

include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Embed.cmake)
include(GNUInstallDirs)

set(YT_ICON_FILE ${CMAKE_CURRENT_LIST_DIR}/yeartally.ico)
set(YT_ABOUT_PICTURE_FILE ${CMAKE_CURRENT_LIST_DIR}/about.bmp)
set(_yt_templates ${CMAKE_CURRENT_LIST_DIR}/templates)
set(_yt_out ${CMAKE_BINARY_DIR}/resources)
set(YT_RC_FILE ${_yt_out}/yeartally.rc)
set(YT_VERSIONINFO_FILE ${_yt_out}/versioninfo.txt)
set(YT_DESKTOP_FILE ${_yt_out}/${YT_APP_ID}.desktop)
set(YT_METAINFO_FILE ${_yt_out}/${YT_APP_ID}.metainfo.xml)
set(YT_ICON_PNG_FILE ${_yt_out}/${YT_EXECUTABLE}.png)
set(YT_MAKER_HEADER_DIR ${_yt_out}/include)

# Every value must survive each format it lands in, so the settings are held
# to plain printable ASCII on one line, as the program's own texts are.
function(_yt_require_plain what value)
  if(NOT "${value}" MATCHES "^[ -~]*$")
    message(FATAL_ERROR "${what} must be printable ASCII on one line, not \"${value}\"")
  endif()
endfunction()
foreach(key IN LISTS YT_VERSION_KEYS)
  _yt_require_plain("Version string ${key}" "${YT_VERSION_${key}}")
endforeach()
foreach(var YT_MAKER_NAME YT_MAKER_EMAIL YT_TERMS YT_PROJECT_LICENSE YT_SUMMARY YT_DESCRIPTION)
  _yt_require_plain("${var}" "${${var}}")
endforeach()
if(NOT YT_MAKER_EMAIL MATCHES "^[^@ ]+@[^@ ]+\\.[^@ ]+$")
  message(FATAL_ERROR "YT_MAKER_EMAIL \"${YT_MAKER_EMAIL}\" is not an e-mail address")
endif()

function(_yt_escape_rc out value)     # string literal of a resource script
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\"\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(_yt_escape_c out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(_yt_escape_xml out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Version record: the resource script and its embedded text form.
math(EXPR _yt_block "${YT_LANGUAGE} * 65536 + ${YT_CODEPAGE}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${_yt_block}" 2 -1 _yt_block)
string(LENGTH "${_yt_block}" _yt_len)
while(_yt_len LESS 8)
  string(PREPEND _yt_block "0")
  string(LENGTH "${_yt_block}" _yt_len)
endwhile()
string(TOUPPER "${_yt_block}" YT_STRING_BLOCK)  # language and code page: "040904E4"
string(REPLACE ";" "," YT_RC_FILE_VERSION "${YT_FILE_VERSION}")
string(REPLACE ";" "," YT_RC_PRODUCT_VERSION "${YT_PRODUCT_VERSION}")
string(REPLACE ";" "." YT_TEXT_FILE_VERSION "${YT_FILE_VERSION}")
string(REPLACE ";" "." YT_TEXT_PRODUCT_VERSION "${YT_PRODUCT_VERSION}")
_yt_escape_rc(YT_RC_ICON_FILE "${YT_ICON_FILE}")
_yt_escape_rc(YT_RC_ABOUT_PICTURE_FILE "${YT_ABOUT_PICTURE_FILE}")
set(YT_RC_VALUES "")
set(YT_TEXT_VALUES "")
foreach(key IN LISTS YT_VERSION_KEYS)
  _yt_escape_rc(_yt_value "${YT_VERSION_${key}}")
  string(APPEND YT_RC_VALUES "      VALUE \"${key}\", \"${_yt_value}\"\n")
  string(APPEND YT_TEXT_VALUES "${key}=${YT_VERSION_${key}}\n")
endforeach()
configure_file(${_yt_templates}/yeartally.rc.in ${YT_RC_FILE} @ONLY)
configure_file(${_yt_templates}/versioninfo.txt.in ${YT_VERSIONINFO_FILE} @ONLY NEWLINE_STYLE UNIX)

# The About box's texts.
_yt_escape_c(YT_C_MAKER_NAME "${YT_MAKER_NAME}")
_yt_escape_c(YT_C_MAKER_EMAIL "${YT_MAKER_EMAIL}")
configure_file(${_yt_templates}/yt_maker.h.in ${YT_MAKER_HEADER_DIR}/yt_maker.h @ONLY)
add_library(yt_maker INTERFACE)
target_include_directories(yt_maker INTERFACE ${YT_MAKER_HEADER_DIR})

# Desktop entry and AppStream metainfo. The entry's Comment is the record's
# FileDescription.
string(REPLACE "\\" "\\\\" YT_DESKTOP_NAME "${YT_APP_NAME}")
string(REPLACE "\\" "\\\\" YT_DESKTOP_COMMENT "${YT_VERSION_FileDescription}")
configure_file(${_yt_templates}/yeartally.desktop.in ${YT_DESKTOP_FILE} @ONLY NEWLINE_STYLE UNIX)
_yt_escape_xml(YT_XML_NAME "${YT_APP_NAME}")
foreach(var PROJECT_LICENSE SUMMARY DESCRIPTION MAKER_NAME MAKER_EMAIL)
  _yt_escape_xml(YT_XML_${var} "${YT_${var}}")
endforeach()
configure_file(${_yt_templates}/yeartally.metainfo.xml.in ${YT_METAINFO_FILE} @ONLY NEWLINE_STYLE UNIX)

# The drawing programs behind the committed art. Their output is committed and
# is the source of truth; this only runs when asked for.
add_executable(draw_icon EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/art/draw_icon.cpp)
add_executable(draw_banner EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/art/draw_banner.cpp)
add_custom_target(redraw-art
  COMMAND draw_icon ${YT_ICON_FILE}
  COMMAND draw_banner ${YT_ABOUT_PICTURE_FILE}
  COMMENT "Redrawing ${YT_ICON_FILE} and ${YT_ABOUT_PICTURE_FILE}"
  VERBATIM)

function(yt_add_win32_resources target)
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "RC" IN_LIST languages)
    message(FATAL_ERROR "yt_add_win32_resources: enable_language(RC) first")
  endif()
  target_sources(${target} PRIVATE ${YT_RC_FILE})
  set_property(SOURCE ${YT_RC_FILE} APPEND PROPERTY OBJECT_DEPENDS ${YT_ICON_FILE} ${YT_ABOUT_PICTURE_FILE})
  yt_add_win32_manifest(${target})
  target_link_libraries(${target} PRIVATE yt_maker)
endfunction()

if(NOT WIN32)
  # The desktop icon, made at build time from the one .ico.
  add_executable(ico2png ${CMAKE_CURRENT_LIST_DIR}/art/ico2png.cpp)
  target_link_libraries(ico2png PRIVATE yt_image)
  add_custom_command(
    OUTPUT ${YT_ICON_PNG_FILE}
    COMMAND ico2png ${YT_ICON_FILE} ${YT_ICON_PNG_FILE}
    DEPENDS ico2png ${YT_ICON_FILE}
    COMMENT "Converting the icon to ${YT_ICON_PNG_FILE}"
    VERBATIM)
  add_custom_target(yt_icon_png ALL DEPENDS ${YT_ICON_PNG_FILE})

  yt_embed(_yt_mainicon MAINICON ${YT_ICON_FILE})
  yt_embed(_yt_aboutpicture ABOUTPICTURE ${YT_ABOUT_PICTURE_FILE})
  yt_embed(_yt_versioninfo VERSIONINFO ${YT_VERSIONINFO_FILE})
  add_library(yt_app_resources OBJECT ${_yt_mainicon} ${_yt_aboutpicture} ${_yt_versioninfo})
  target_link_libraries(yt_app_resources PUBLIC yt_resources)

  function(yt_add_linux_resources target)
    target_link_libraries(${target} PRIVATE yt_app_resources yt_maker)
  endfunction()

  install(FILES ${YT_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${YT_ICON_PNG_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
  install(FILES ${YT_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Packaging.cmake)
endif()

function(yt_add_resources target)
  if(WIN32)
    yt_add_win32_resources(${target})
  else()
    yt_add_linux_resources(${target})
  endif()
endfunction()
