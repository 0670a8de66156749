# Adds every .cpp file that lies directly in the given folders (default: the current one) to a target.
function(korvane_sources target)
    set(folders ${ARGN})
    if(NOT folders)
        set(folders .)
    endif()
    foreach(folder IN LISTS folders)
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        target_sources(${target} PRIVATE ${sources})
    endforeach()
endfunction()

# Enters every sub-folder that has a CMakeLists.txt.
function(korvane_subdirectories)
    file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Makes the current folder a test program, linked with the given libraries. CTest runs each test in its own process.
function(korvane_test name)
    add_executable(${name})
    korvane_sources(${name})
    target_link_libraries(${name} PRIVATE GTest::gmock_main korvane_system_leaks ${ARGN})
    # Optimising test bodies costs far more build time than it saves.
    target_compile_options(${name} PRIVATE -O0)
    # Tests name dates, which must not depend on where they run.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ENVIRONMENT TZ=UTC)
    set_property(GLOBAL APPEND PROPERTY KORVANE_TEST_PROGRAMS "$<TARGET_FILE:${name}>")
endfunction()
