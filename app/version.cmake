# The version record and the maker's settings: the one set of values from
# which the Windows VERSIONINFO, the embedded VERSIONINFO text, the desktop
# entry, the AppStream metainfo and the About box's texts are generated.
include_guard(GLOBAL)

set(YT_MAKER_NAME "Yeartally developers" CACHE STRING
    "The maker's name: CompanyName of the version record, credited in the About box")
set(YT_MAKER_EMAIL "yeartally@example.org" CACHE STRING
    "The maker's contact address, shown in the About box")
set(YT_TERMS "Freeware: may be copied and given away freely, unchanged." CACHE STRING
    "The maker's terms of distribution: Comments of the version record")
set(YT_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX expression for YT_TERMS, for the AppStream metainfo and the package's copyright file")
# A distributor names the program in their own domain: the desktop file id,
# the AppStream id and the metainfo file name.
set(YT_APP_ID "org.example.Yeartally" CACHE STRING
    "Application id, reverse-DNS: the desktop entry is <id>.desktop")
set(YT_HOMEPAGE "https://example.org/yeartally" CACHE STRING
    "The program's home page, for the AppStream metainfo and the Debian package")

# Fixed part. No file date: windres leaves both halves 0.
set(YT_FILE_VERSION 1 0 0 0)
set(YT_PRODUCT_VERSION 1 0 0 0)
set(YT_FILE_FLAGS_MASK 0x3F)
set(YT_FILE_FLAGS 0x0)
set(YT_FILE_OS 0x4)       # VOS__WINDOWS32
set(YT_FILE_TYPE 0x1)     # VFT_APP
set(YT_FILE_SUBTYPE 0x0)

# One string block, US English in Windows Latin 1, and its translation entry.
set(YT_LANGUAGE 0x0409)
set(YT_CODEPAGE 1252)

# The string block, in this order.
set(YT_VERSION_KEYS
    CompanyName FileDescription FileVersion InternalName LegalCopyright
    LegalTrademarks OriginalFilename ProductName ProductVersion Comments)
set(YT_VERSION_CompanyName "${YT_MAKER_NAME}")
set(YT_VERSION_FileDescription "Yeartally binary")
set(YT_VERSION_FileVersion "1.0")
set(YT_VERSION_InternalName "")
set(YT_VERSION_LegalCopyright "")
set(YT_VERSION_LegalTrademarks "")
set(YT_VERSION_OriginalFilename "")
set(YT_VERSION_ProductName "")
set(YT_VERSION_ProductVersion "1.0")
set(YT_VERSION_Comments "${YT_TERMS}")

# Desktop integration and packaging.
set(YT_APP_NAME "Yeartally")
set(YT_EXECUTABLE "yeartally")
# The window's WM_CLASS is "yeartally", "Yeartally": the desktop entry's
# StartupWMClass names the class, so that docks tie the window to it.
set(YT_WM_CLASS "Yeartally")
set(YT_RELEASE_VERSION "1.0")
set(YT_RELEASE_DATE "2026-12-15")
# What changed in this release: the metainfo's release description and the
# package's changelog entry.
set(YT_RELEASE_NOTES
    "The first release: today's date and its day number in a small window, with an About box that names the maker.")
set(YT_SUMMARY "Today's date and the day number of the year")
set(YT_DESCRIPTION
    "Yeartally shows today's date, month first, and the day number of the year: 1 on 1 January, 365 or 366 on 31 December. It reads the clock once when it starts and keeps nothing from one run to the next. Its small window has an Exit button and an About button, which opens a box that names the maker and a contact address.")
# Words a launcher's search finds the program by, besides its name.
set(YT_KEYWORDS date today calendar "day number" "day of the year" ordinal)
