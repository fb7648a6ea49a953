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
    "SPDX expression for YT_TERMS, for the AppStream metainfo")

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
set(YT_APP_ID "org.example.Yeartally")   # AppStream id and desktop file id
set(YT_EXECUTABLE "yeartally")
set(YT_RELEASE_VERSION "1.0")
set(YT_RELEASE_DATE "2026-12-15")
set(YT_SUMMARY "Today's date and the day number of the year")
set(YT_DESCRIPTION
    "Yeartally shows today's date, month first, and the day number of the year: 1 on 1 January, 365 or 366 on 31 December. It reads the clock once when it starts and keeps nothing from one run to the next.")
