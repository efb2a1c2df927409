# korvel_library(<target> DEPS <targets...>): one library per folder, its sources
# found by glob so that adding a file needs no edit here.
function(korvel_library target)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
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
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
    <QtCore/QObject> <QtCore/QDateTime> <memory> <vector> <string>)
endfunction()

# korvel_test(<name> SOURCES ... LIBS ... [DB]): a QtTest program run by ctest under
# the offscreen platform. DB tests read the cluster settings from the environment.
function(korvel_test name)
  cmake_parse_arguments(K "DB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${K_LIBS})
  if(K_DB)
    target_link_libraries(${name} PRIVATE korvel_testsupport)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${K_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVEL_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(K_DB)
    set_tests_properties(${name} PROPERTIES LABELS db)
  endif()
endfunction()
