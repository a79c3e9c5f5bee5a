# The program's version has one source, project(VERSION) in the top-level
# CMakeLists.txt. From it come the window title (tv_version.h), the version
# resources and manifests of both programs, and the release zip's name.
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(TV_VERSION_PATCH 0)
else()
  set(TV_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
# Four parts, as version resources and manifests spell it.
set(TV_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${TV_VERSION_PATCH}.0")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tv_version.h.in ${CMAKE_BINARY_DIR}/version/tv_version.h @ONLY)
# Included as "version/tv_version.h" (cmake/Layers.cmake).
tv_layer_library(NAME tv_version GENERATED version)

# tv_shipped_program(<target> RC <script>): a program that goes into the
# release. Its resource script gets version/tv_version.h and
# <target>.manifest (made from cmake/program.manifest.in) on its include
# path; outside Debug builds the exe is stripped, so it carries no symbols
# and no debug information.
function(tv_shipped_program target)
  cmake_parse_arguments(P "" "RC" "" ${ARGN})
  set(TV_MANIFEST_NAME ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in
    ${CMAKE_CURRENT_BINARY_DIR}/manifest/${target}.manifest @ONLY)
  target_sources(${target} PRIVATE ${P_RC})
  # windres reads the UTF-8 script as code page 65001; it writes no list of
  # the files it read, so they are named here.
  set_property(SOURCE ${P_RC} APPEND PROPERTY INCLUDE_DIRECTORIES
    ${CMAKE_BINARY_DIR}/layers/tv_version ${CMAKE_CURRENT_BINARY_DIR}/manifest)
  set_property(SOURCE ${P_RC} APPEND PROPERTY COMPILE_OPTIONS --codepage=65001)
  set_property(SOURCE ${P_RC} APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_BINARY_DIR}/version/tv_version.h ${CMAKE_CURRENT_BINARY_DIR}/manifest/${target}.manifest)
  target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()
