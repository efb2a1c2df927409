# korvel_library(<target> [DIR <sub-folder>] DEPS <targets...>): one library per
# folder, its sources found by glob so that adding a file needs no edit here.
function(korvel_library target)
  cmake_parse_arguments(K "" "DIR" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(K_DIR)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${K_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/tests?/")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A folder with no code yet still gives its target, so that others link it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${K_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${K_DEPS})
  if(KORVEL_PCH)
    target_precompile_headers(${target} PRIVATE
      <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
      <QtCore/QObject> <QtCore/QDateTime> <memory> <vector> <string>)
  endif()
endfunction()

# korvel_test(<name> SOURCES ... LIBS ... [DB] [TIMEOUT s] [DEFINES ...] [DEPENDS ...]):
# one QtTest class run by ctest as <name> under the offscreen platform. The test
# files of one folder link into one program (korvel_tests_<folder>), which runs
# the class of the file named on its command line; DB tests read the cluster
# settings from the environment.
function(korvel_test name)
  cmake_parse_arguments(K "DB" "TIMEOUT" "SOURCES;LIBS;DEFINES;DEPENDS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" rel "${rel}")
  set(group korvel_tests_${rel})
  if(NOT TARGET ${group})
    add_executable(${group} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${group} PRIVATE Qt6::Test)
    target_include_directories(${group} PRIVATE ${PROJECT_SOURCE_DIR})
    # Line tables are enough for a test's backtrace, and a third cheaper to compile.
    target_compile_options(${group} PRIVATE $<$<CONFIG:Debug>:-g1>)
    if(KORVEL_PCH)
      target_precompile_headers(${group} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestMain.h
        <QtTest/QtTest> <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
        <QtCore/QObject> <QtCore/QDateTime> <memory> <vector> <string>)
    else()
      # Every test file registers its class through this header's QTEST_MAIN wrapper.
      target_compile_options(${group} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/TestMain.h)
    endif()
  endif()
  target_sources(${group} PRIVATE ${K_SOURCES})
  target_link_libraries(${group} PRIVATE ${K_LIBS})
  if(K_DB)
    # Tests of the platform alone clone an empty database; the others the schema.
    set(support korvel_testdb)
    foreach(lib ${K_LIBS})
      if(NOT lib MATCHES "^korvel_platform_")
        set(support korvel_testsupport)
      endif()
    endforeach()
    target_link_libraries(${group} PRIVATE ${support})
  endif()
  if(K_DEPENDS)
    add_dependencies(${group} ${K_DEPENDS})
  endif()
  set(main_src "")
  foreach(src ${K_SOURCES})
    if(src MATCHES "\\.cpp$" AND main_src STREQUAL "")
      set(main_src ${src})
    endif()
  endforeach()
  if(K_DEFINES)
    set_property(SOURCE ${main_src} APPEND PROPERTY COMPILE_DEFINITIONS ${K_DEFINES})
  endif()
  get_filename_component(base ${main_src} NAME_WE)
  add_test(NAME ${name} COMMAND ${group} ${base})
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${K_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEL_TEST_NAME=${name};KORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVEL_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(K_DB)
    set_tests_properties(${name} PROPERTIES LABELS db)
  endif()
endfunction()
