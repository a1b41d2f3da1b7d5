cmake_minimum_required(VERSION 3.25)
# cmake -DOBJDUMP=... -DMODULE=... -P check_module.cmake
# Checks a built plug-in: exactly the export ENTRYPOINT, and imports from system DLLs only.
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${MODULE}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" table "${dump}")
string(REGEX MATCHALL "\\] [^\n]+" exports "${CMAKE_MATCH_1}")
if(NOT exports STREQUAL "] ENTRYPOINT")
  message(FATAL_ERROR "${MODULE} must export exactly ENTRYPOINT, found: ${exports}")
endif()

# DLLs that every supported Windows ships.
set(system_dlls
  advapi32 comctl32 comdlg32 crypt32 gdi32 gdiplus imm32 kernel32 msimg32 msvcrt mscms ole32
  oleaut32 psapi rpcrt4 shell32 shlwapi user32 uxtheme version winmm winspool.drv ws2_32 wsock32)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(entry IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${entry}")
  string(TOLOWER "${dll}" dll)
  string(REGEX REPLACE "\\.dll$" "" name "${dll}")
  if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${MODULE} imports ${dll}, which is not a system DLL")
  endif()
endforeach()
