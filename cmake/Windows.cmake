# What the Windows cross-build takes from the Linux host's sources instead of packages.

include(${CMAKE_CURRENT_LIST_DIR}/FromSources.cmake)

# Windows 7 API level: GetExtendedTcpTable, GetAdaptersAddresses, WSAPoll.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
link_libraries(ws2_32 iphlpapi ole32 shell32)
