# The program's resources: the icon, the About picture and the version record,
# and everything the build makes of them.
#
# include() this file (it guards itself) before the targets that use it; the
# top-level CMakeLists.txt does, ahead of app/ and tests/. It defines:
#
#   yt_add_resources(<target>)  the one call for the executable: the Linux or
#       the Win32 form below, whichever the build is for.
#   yt_add_linux_resources(<target>)  compiles MAINICON, ABOUTPICTURE and
#       VERSIONINFO into <target> (an executable) for
#       res::Find, and links yt_resources and yt_app_pictures.
#   yt_add_win32_resources(<target>)  adds the generated yeartally.rc to
#       <target> and links yt_app_pictures; the project must have enabled
#       the RC language.
#   yt_maker               INTERFACE library: include dir of yt_maker.h
#                          (YT_MAKER_NAME, YT_MAKER_EMAIL string macros), for
#                          the tests that check where the settings went; the
#                          program reads them from its descriptions and
#                          resources, not from this header.
#   yt_app_resources       OBJECT library behind yt_add_linux_resources.
#   yt_art                 the art's drawing code (app/art/Art.h): the About
#                          picture and the icon at any size.
#   yt_app_pictures        OBJECT library: the pictures the program draws for
#                          the density it shows them at (ABOUTPICTURE at every
#                          scale but its own, APPICON).
#   yt_desktop_files       builds the desktop icons and the package's documents
#                          (part of ALL).
#   redraw-art             not built by default: rebuilds app/art's drawing
#                          programs and rewrites the committed .ico and .bmp.
#
# and these variables (absolute paths):
#   YT_ICON_FILE, YT_ABOUT_PICTURE_FILE        the committed art
#   YT_RC_FILE, YT_VERSIONINFO_FILE, YT_DESKTOP_FILE, YT_METAINFO_FILE,
#   YT_MAKER_HEADER_DIR                         generated into the build tree
#   YT_ICON_DIR            the desktop icons, drawn at build time by draw_icon:
#                          yeartally-<n>.png for each n of YT_DESKTOP_ICON_SIZES,
#                          yeartally.svg, and netwmicon.bin (below)
#   YT_COPYRIGHT_FILE, YT_CHANGELOG_FILE        the package's documents
#
# The embedded VERSIONINFO is ASCII text, LF line ends, one item a line:
#   [VS_FIXEDFILEINFO]          FileVersion=, ProductVersion= (a.b.c.d),
#                               FileFlagsMask=, FileFlags=, FileOS=, FileType=,
#                               FileSubtype= (hex), FileDate=0 (none)
#   [StringFileInfo 040904E4]   Key=Value for each string in the record's order;
#                               a value runs to the end of its line
#   [VarFileInfo]               Translation=<language> <code page>
#
# netwmicon.bin is the window icon as the X11 backend sends it in
# _NET_WM_ICON, drawn at run time by the same code (x11/Icon.h,
# NetWmIconData), for the tests to compare with: sizes 16, 24, 32, 48, 64 and
# 128 in that order, for each uint32 width, uint32 height, then
# width * height uint32 0xAARRGGBB pixels (not premultiplied), top row first,
# all little-endian.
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
set(YT_MAKER_HEADER_DIR ${_yt_out}/include)
set(YT_DESKTOP_ICON_SIZES 16 24 32 48 64 128 256)
set(YT_ICON_DIR ${_yt_out}/icons)
set(YT_COPYRIGHT_FILE ${_yt_out}/doc/copyright)
set(YT_CHANGELOG_FILE ${_yt_out}/doc/changelog.gz)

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
foreach(var YT_MAKER_NAME YT_MAKER_EMAIL YT_TERMS YT_PROJECT_LICENSE YT_SUMMARY YT_DESCRIPTION
            YT_APP_ID YT_HOMEPAGE YT_RELEASE_NOTES)
  _yt_require_plain("${var}" "${${var}}")
endforeach()
if(NOT YT_MAKER_EMAIL MATCHES "^[^@ ]+@[^@ ]+\\.[^@ ]+$")
  message(FATAL_ERROR "YT_MAKER_EMAIL \"${YT_MAKER_EMAIL}\" is not an e-mail address")
endif()
# A desktop file id and an AppStream id at once: reverse-DNS, at least two
# parts, none starting with a digit.
if(NOT YT_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "YT_APP_ID \"${YT_APP_ID}\" is not a reverse-DNS id such as org.example.Yeartally")
endif()
if(NOT YT_HOMEPAGE MATCHES "^https?://[^ ]+$")
  message(FATAL_ERROR "YT_HOMEPAGE \"${YT_HOMEPAGE}\" is not an http(s) URL")
endif()

# _yt_wrap(<out> <text> [<width>]): the text's words in lines of at most
# <width> (72) characters, joined by newlines.
function(_yt_wrap out text)
  set(width 72)
  if(ARGC GREATER 2)
    set(width ${ARGV2})
  endif()
  string(ASCII 31 sep)
  string(REPLACE ";" "${sep}" text "${text}")  # a ';' would split the list
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(result "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" n)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(n GREATER width)
      string(APPEND result "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND result "${line}")
  string(REPLACE "${sep}" ";" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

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

# Desktop entry and AppStream metainfo. The entry's Comment is the summary;
# the version record's FileDescription stays what Windows shows.
function(_yt_escape_desktop out value)  # a string value of the entry
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
_yt_escape_desktop(YT_DESKTOP_NAME "${YT_APP_NAME}")
_yt_escape_desktop(YT_DESKTOP_COMMENT "${YT_SUMMARY}")
set(YT_DESKTOP_KEYWORDS "")
foreach(word IN LISTS YT_KEYWORDS)  # each ended by ';', which within one is escaped
  _yt_escape_desktop(word "${word}")
  string(REPLACE ";" "\\;" word "${word}")
  string(APPEND YT_DESKTOP_KEYWORDS "${word};")
endforeach()
configure_file(${_yt_templates}/yeartally.desktop.in ${YT_DESKTOP_FILE} @ONLY NEWLINE_STYLE UNIX)
_yt_escape_xml(YT_XML_NAME "${YT_APP_NAME}")
foreach(var PROJECT_LICENSE SUMMARY DESCRIPTION MAKER_NAME MAKER_EMAIL HOMEPAGE RELEASE_NOTES)
  _yt_escape_xml(YT_XML_${var} "${YT_${var}}")
endforeach()
configure_file(${_yt_templates}/yeartally.metainfo.xml.in ${YT_METAINFO_FILE} @ONLY NEWLINE_STYLE UNIX)

# The package's documents: a machine-readable copyright file from the maker
# and their terms, and the release history as a Debian changelog.
string(SUBSTRING "${YT_RELEASE_DATE}" 0 4 YT_RELEASE_YEAR)
_yt_wrap(_yt_terms "${YT_TERMS}" 78)
string(REPLACE "\n" "\n " YT_COPYRIGHT_TERMS " ${_yt_terms}")
configure_file(${_yt_templates}/copyright.in ${YT_COPYRIGHT_FILE} @ONLY NEWLINE_STYLE UNIX)
# The release date as RFC 2822 wants it, its weekday by Zeller's congruence.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _yt_date "${YT_RELEASE_DATE}")
if(NOT _yt_date)
  message(FATAL_ERROR "YT_RELEASE_DATE \"${YT_RELEASE_DATE}\" is not YYYY-MM-DD")
endif()
math(EXPR _yt_y "${CMAKE_MATCH_1}")
math(EXPR _yt_m "1${CMAKE_MATCH_2} - 100")
math(EXPR _yt_d "1${CMAKE_MATCH_3} - 100")
if(_yt_m LESS 3)
  math(EXPR _yt_zm "${_yt_m} + 12")
  math(EXPR _yt_zy "${_yt_y} - 1")
else()
  set(_yt_zm ${_yt_m})
  set(_yt_zy ${_yt_y})
endif()
math(EXPR _yt_wd "(${_yt_d} + (13 * (${_yt_zm} + 1)) / 5 + ${_yt_zy} + ${_yt_zy} / 4 - ${_yt_zy} / 100 + ${_yt_zy} / 400) % 7")
set(_yt_days Sat Sun Mon Tue Wed Thu Fri)
list(GET _yt_days ${_yt_wd} _yt_wd)
math(EXPR _yt_mi "${_yt_m} - 1")
set(_yt_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _yt_months ${_yt_mi} _yt_mn)
set(YT_RELEASE_RFC2822 "${_yt_wd}, ${CMAKE_MATCH_3} ${_yt_mn} ${CMAKE_MATCH_1} 00:00:00 +0000")
_yt_wrap(_yt_notes "${YT_RELEASE_NOTES}" 72)
string(REPLACE "\n" "\n    " YT_CHANGELOG_NOTES "  * ${_yt_notes}")
configure_file(${_yt_templates}/changelog.in ${_yt_out}/doc/changelog @ONLY NEWLINE_STYLE UNIX)

# The art's drawing code: the About picture and the icon at any size, for the
# program and for the drawing programs below.
add_library(yt_art STATIC ${CMAKE_CURRENT_LIST_DIR}/art/Banner.cpp ${CMAKE_CURRENT_LIST_DIR}/art/Icon.cpp)
target_include_directories(yt_art PUBLIC ${CMAKE_CURRENT_LIST_DIR}/art)
target_link_libraries(yt_art PUBLIC yt_image)
# A function to a section: the program's link drops what only the drawing
# programs call (the SVG).
target_compile_options(yt_art PRIVATE -ffunction-sections -fdata-sections)

# What the program draws at the density it shows a window at (the pictures'
# registrars, app/Pictures.cpp): an OBJECT library, so that the linker keeps
# them, linked by yt_add_resources on either platform.
add_library(yt_app_pictures OBJECT ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp)
target_link_libraries(yt_app_pictures PUBLIC yt_art yt_ui)

# The drawing programs behind the committed art. Their output is committed and
# is the source of truth; this only runs when asked for.
add_executable(draw_icon EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/art/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE yt_art)
add_executable(draw_banner EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/art/draw_banner.cpp)
target_link_libraries(draw_banner PRIVATE yt_art)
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
  target_link_libraries(${target} PRIVATE yt_app_pictures)
  yt_add_win32_manifest(${target})
endfunction()

if(NOT WIN32)
  # The desktop icons, drawn at build time by the same program as MAINICON,
  # and the changelog compressed as Debian wants it (no name, no time stamp).
  set(_yt_icon_outputs ${YT_ICON_DIR}/yeartally.svg ${YT_ICON_DIR}/netwmicon.bin)
  foreach(size IN LISTS YT_DESKTOP_ICON_SIZES)
    list(APPEND _yt_icon_outputs ${YT_ICON_DIR}/yeartally-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${_yt_icon_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${YT_ICON_DIR}
    COMMAND draw_icon --desktop ${YT_ICON_DIR}
    DEPENDS draw_icon
    COMMENT "Drawing the desktop icons"
    VERBATIM)
  find_program(YT_GZIP gzip REQUIRED)
  add_custom_command(
    OUTPUT ${YT_CHANGELOG_FILE}
    COMMAND ${YT_GZIP} -9nf -k ${_yt_out}/doc/changelog
    DEPENDS ${_yt_out}/doc/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(yt_desktop_files ALL DEPENDS ${_yt_icon_outputs} ${YT_CHANGELOG_FILE})

  yt_embed(_yt_resources
    MAINICON ${YT_ICON_FILE}
    ABOUTPICTURE ${YT_ABOUT_PICTURE_FILE}
    VERSIONINFO ${YT_VERSIONINFO_FILE})
  add_library(yt_app_resources OBJECT ${_yt_resources})
  target_link_libraries(yt_app_resources PUBLIC yt_resources)

  function(yt_add_linux_resources target)
    target_link_libraries(${target} PRIVATE yt_app_resources yt_app_pictures)
  endfunction()

  set(_yt_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${YT_EXECUTABLE})
  install(FILES ${YT_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${YT_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS YT_DESKTOP_ICON_SIZES)
    install(FILES ${YT_ICON_DIR}/yeartally-${size}.png RENAME ${YT_EXECUTABLE}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${YT_ICON_DIR}/yeartally.svg RENAME ${YT_EXECUTABLE}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${YT_COPYRIGHT_FILE} ${YT_CHANGELOG_FILE} DESTINATION ${_yt_docdir})

  # The manual page names the files where this installation puts them, so it
  # is made when installing, for the prefix of that moment (cpack's too).
  set(_yt_man ${_yt_out}/man/yeartally.1)
  set(_yt_man_values "")
  foreach(var YT_RELEASE_DATE YT_APP_NAME YT_RELEASE_VERSION YT_APP_ID YT_MAKER_NAME YT_MAKER_EMAIL)
    string(APPEND _yt_man_values "set(${var} [==[${${var}}]==])\n")
  endforeach()
  install(CODE "${_yt_man_values}
    set(YT_MAN_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(YT_MAN_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    set(YT_MAN_MANDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}\")
    set(YT_MAN_DOCDIR \"\${CMAKE_INSTALL_PREFIX}/${_yt_docdir}\")
    configure_file([==[${_yt_templates}/yeartally.1.in]==] [==[${_yt_man}]==] @ONLY NEWLINE_STYLE UNIX)
    execute_process(COMMAND [==[${YT_GZIP}]==] -9nf [==[${_yt_man}]==] COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL [==[${_yt_man}.gz]==] DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")")
endif()

function(yt_add_resources target)
  if(WIN32)
    yt_add_win32_resources(${target})
  else()
    yt_add_linux_resources(${target})
  endif()
endfunction()
