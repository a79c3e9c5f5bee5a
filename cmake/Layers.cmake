# The libraries of the program, its tools and its tests, one per folder (a
# few folders hold more, see below). The table below is the only place that says which library may
# use which: a library links exactly the libraries listed for it, and every
# library publishes its headers through a private include tree in the build
# folder that holds its own folder and nothing else. Nothing has the source
# root on its include path, so a header of a library that a target does not
# link is not on its include path at all, and an include against the
# direction of the layers fails to compile. Executables (the program, tools,
# tests) link libraries and get exactly their include trees; a file reaches
# its own folder by a plain #include "x.h". A relative include that climbs
# out of its folder ("../") is refused when the build is configured (below).
#
# A folder may hold more than one library: app/ (the link strip's
# platform-free timing and the Windows program's parts), toolkit/controls/
# (the edit box's platform-free text model and the controls) and
# tests/support/ (platform-free and Windows test support). Each of its
# libraries has a row of its own and its call names it (NAME). They share
# the folder's include tree, so they can see each other's headers; what each
# may link is still its row alone.
#
# A test folder whose fixture the tests of later folders build on is a
# library too, header-only (a call without SOURCES).
#
# The program's version is a header CMake writes into the build folder
# (cmake/Version.cmake); its library's folder is that build folder
# (GENERATED), reached as "version/tv_version.h" like any other.
#
#   folder                 library                may use
set(TV_LAYERS
  # The program's version, written at configure time.
  "version                 tv_version"
  # The converter, its built-in data and the program's platform-free parts:
  # built natively and for Windows.
  "encoding                tv_encoding"
  "converter/format        tv_converter_format"
  "data/templates          tv_templates"
  "data/images             tv_images"
  "data/links              tv_links"
  "converter               tv_converter           tv_converter_format tv_templates tv_encoding"
  "toolkit/controls        tv_toolkit_edit_text   tv_encoding"
  "app                     tv_app_ticker"
  # The user interface and the program: Windows only.
  "toolkit/core            tv_toolkit_core        tv_encoding"
  "toolkit/window          tv_toolkit_window      tv_toolkit_core"
  "toolkit/controls        tv_toolkit_controls    tv_toolkit_window tv_toolkit_edit_text"
  "toolkit/msgbox          tv_toolkit_msgbox      tv_toolkit_controls"
  "skin                    tv_skin                tv_toolkit_core"
  "form                    tv_form                tv_toolkit_core tv_encoding"
  "app                     tv_app_links           tv_app_ticker tv_converter tv_form tv_toolkit_controls tv_links"
  "app                     tv_app_win             tv_converter tv_toolkit_msgbox"
  "app                     tv_main_form           tv_form tv_version"
  "app                     tv_program             tv_app_win tv_app_links tv_main_form tv_toolkit_msgbox tv_skin tv_form tv_images"
  # Test support, and the fixtures that later test folders build on.
  "tests/support           tv_test_support        tv_converter gtest"
  "tests/support           tv_test_support_win    tv_test_support tv_toolkit_core tv_images"
  "tests/toolkit/window    tv_test_window         tv_toolkit_window tv_test_support_win"
  "tests/toolkit/msgbox    tv_test_msgbox         tv_toolkit_msgbox tv_test_window"
  "tests/form              tv_test_form           tv_form tv_converter tv_test_support_win")

# tv_layer_library([NAME <library>] [SOURCES <files...>] [LIBS <system libraries...>])
# Called from a folder's CMakeLists.txt: makes that folder's library under
# the name and with the dependencies of the table (NAME picks the row where
# the folder has more than one). Without SOURCES the library is header-only.
# GENERATED <folder> names a folder of the build tree instead, for headers
# written at configure time.
function(tv_layer_library)
  cmake_parse_arguments(L "" "NAME;GENERATED" "SOURCES;LIBS" ${ARGN})
  if(L_GENERATED)
    set(folder "${L_GENERATED}")
    set(folder_path "${CMAKE_BINARY_DIR}/${L_GENERATED}")
  else()
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(folder_path "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(row "")
  set(rows 0)
  foreach(candidate IN LISTS TV_LAYERS)
    string(REGEX REPLACE " +" ";" fields "${candidate}")
    list(GET fields 0 candidate_folder)
    list(GET fields 1 candidate_name)
    if(candidate_folder STREQUAL folder)
      math(EXPR rows "${rows} + 1")
      if(NOT L_NAME OR candidate_name STREQUAL L_NAME)
        set(row "${fields}")
      endif()
    endif()
  endforeach()
  if(rows EQUAL 0)
    message(FATAL_ERROR "${folder} has no library: add it to TV_LAYERS in cmake/Layers.cmake")
  elseif(rows GREATER 1 AND NOT L_NAME)
    message(FATAL_ERROR "${folder} has more than one library: name the one to make (NAME)")
  elseif(row STREQUAL "")
    message(FATAL_ERROR "${L_NAME} is not a library of ${folder} in TV_LAYERS (cmake/Layers.cmake)")
  endif()
  list(GET row 1 name)
  list(REMOVE_AT row 0 1)
  set(uses ${row})

  # <build>/layers/<library>/<folder> -> the folder itself.
  set(tree "${CMAKE_BINARY_DIR}/layers/${name}")
  get_filename_component(link_parent "${tree}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${folder_path}" "${tree}/${folder}" SYMBOLIC)

  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC "${tree}")
    target_link_libraries(${name} PUBLIC tv_flags ${uses} ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${tree}")
    target_link_libraries(${name} INTERFACE tv_flags ${uses} ${L_LIBS})
  endif()
endfunction()

# Refuses, at configure time, any #include of our own sources that climbs
# out of its folder ("../" or "..\"): every header is reached through the
# include tree of the library that owns it, or from its own folder.
function(tv_refuse_relative_includes)
  file(GLOB tops RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/*")
  # The build folders may sit inside the source tree.
  set(skip "")
  file(RELATIVE_PATH binary "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
  if(NOT binary MATCHES "^\\.\\.")
    string(REGEX REPLACE "/.*" "" skip "${binary}")
  endif()
  set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
  foreach(top IN LISTS tops)
    if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${top}" OR top MATCHES "^(\\.|build)" OR top STREQUAL skip)
      continue()
    endif()
    file(GLOB_RECURSE sources "${PROJECT_SOURCE_DIR}/${top}/*.h" "${PROJECT_SOURCE_DIR}/${top}/*.hpp"
         "${PROJECT_SOURCE_DIR}/${top}/*.c" "${PROJECT_SOURCE_DIR}/${top}/*.cc" "${PROJECT_SOURCE_DIR}/${top}/*.cpp"
         "${PROJECT_SOURCE_DIR}/${top}/*.rc")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" hits REGEX "${pattern}" ENCODING UTF-8)
      if(hits)
        # The line number of the first, for the message.
        list(GET hits 0 hit)
        file(READ "${source}" content)
        string(FIND "${content}" "${hit}" at)
        string(SUBSTRING "${content}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks line)
        math(EXPR line "${line} + 1")
        file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${source}")
        message(FATAL_ERROR "${shown}:${line}: ${hit}\nA relative include climbs out of its folder: include "
                            "the header through its library's folder (\"toolkit/core/x.h\"), or by its "
                            "plain name from its own folder.")
      endif()
    endforeach()
  endforeach()
endfunction()
tv_refuse_relative_includes()
