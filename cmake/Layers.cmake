# The layers of the user interface, one static library per folder. The table
# below is the only place that says which layer may use which: a library
# links exactly the libraries listed for it, and every library publishes its
# headers through a private include tree in the build folder that holds its
# own folder and nothing else. A header of a layer that a library does not
# link is therefore not on its include path at all, and an include against
# the direction of the layers fails to compile.
#
#   folder            library               may use
set(TV_LAYERS
  "toolkit/core      tv_toolkit_core"
  "toolkit/window    tv_toolkit_window     tv_toolkit_core"
  "toolkit/controls  tv_toolkit_controls   tv_toolkit_window"
  "toolkit/msgbox    tv_toolkit_msgbox     tv_toolkit_controls"
  "skin              tv_skin               tv_toolkit_core"
  "form              tv_form               tv_toolkit_core")

# tv_layer_library(SOURCES <files...> [LIBS <system libraries...>])
# Called from a layer folder's CMakeLists.txt: makes that folder's library
# under the name and with the dependencies of the table. An empty folder
# needs no call (and gets no library) until it has sources.
function(tv_layer_library)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(row "")
  foreach(candidate IN LISTS TV_LAYERS)
    string(REGEX REPLACE " +" ";" fields "${candidate}")
    list(GET fields 0 candidate_folder)
    if(candidate_folder STREQUAL folder)
      set(row "${fields}")
    endif()
  endforeach()
  if(row STREQUAL "")
    message(FATAL_ERROR "${folder} is not a layer: add it to TV_LAYERS in cmake/Layers.cmake")
  endif()
  list(GET row 1 name)
  list(REMOVE_AT row 0 1)
  set(uses ${row})

  # <build>/layers/<library>/<folder> -> the folder itself.
  set(tree "${CMAKE_BINARY_DIR}/layers/${name}")
  get_filename_component(link_parent "${tree}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${tree}/${folder}" SYMBOLIC)

  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC "${tree}")
  target_link_libraries(${name} PUBLIC tv_flags ${uses} ${L_LIBS})
endfunction()
