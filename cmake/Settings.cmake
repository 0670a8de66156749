if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The game and its platform also go into a shared library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
if(KORVANE_WERROR)
    add_compile_options(-Werror)
endif()
if(KORVANE_SANITIZE)
    add_compile_options(-fsanitize=${KORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KORVANE_SANITIZE})
endif()
if(KORVANE_FUZZ)
    add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/libfuzzer/ignored.txt)
endif()

# For every program that draws text or opens a window.
add_library(korvane_system_leaks INTERFACE)
if(KORVANE_SANITIZE MATCHES address)
    target_sources(korvane_system_leaks INTERFACE ${CMAKE_CURRENT_LIST_DIR}/SystemLeaks.cpp)
elseif(KORVANE_SANITIZE MATCHES thread)
    target_sources(korvane_system_leaks INTERFACE ${CMAKE_CURRENT_LIST_DIR}/SystemRaces.cpp)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
