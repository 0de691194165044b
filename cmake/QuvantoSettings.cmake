# One INTERFACE target carries every shared build setting; each library links it.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(QUVANTO_DATA_HOST_URL "http://127.0.0.1:8790/" CACHE STRING "Base address of the data host, ending in /")
set(QUVANTO_COUNTER_URL "http://127.0.0.1:8790/count/count.asp?id=20161205&sx=1&ys=43"
    CACHE STRING "Address of the hit-counter page")
set(QUVANTO_DATA_FILE_KEY "quvanto" CACHE STRING "Data-file key: 7 lower-case ASCII letters")
set(QUVANTO_DATA_FILE_MASK "0x5A" CACHE STRING "Data-file mask: one byte")

if(NOT QUVANTO_DATA_FILE_KEY MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
    message(FATAL_ERROR "QUVANTO_DATA_FILE_KEY must be 7 lower-case ASCII letters")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)

add_library(quvanto_settings INTERFACE)
target_compile_features(quvanto_settings INTERFACE cxx_std_20)
target_include_directories(quvanto_settings INTERFACE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(quvanto_settings INTERFACE -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor
                                                  $<$<CONFIG:Debug>:-D_GLIBCXX_ASSERTIONS>)
target_link_libraries(quvanto_settings INTERFACE Threads::Threads)

# The system's own code keeps every literal as GBK bytes; GB18030's one- and two-byte forms are GBK.
add_library(quvanto_gbk INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang has no -fexec-charset for GB18030: its builds compile sources converted to GB18030 with
    # iconv, whose literal bytes clang copies through as they are (tests/fuzz does this).
    target_compile_options(quvanto_gbk INTERFACE -Wno-invalid-source-encoding)
else()
    target_compile_options(quvanto_gbk INTERFACE -finput-charset=UTF-8 -fexec-charset=GB18030)
endif()
