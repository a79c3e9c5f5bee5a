# Compile settings shared by every target of our own (not by GoogleTest).
add_library(tv_flags INTERFACE)
target_compile_features(tv_flags INTERFACE cxx_std_20)
# Sources are UTF-8; every narrow literal becomes GBK, the program's ANSI code page.
target_compile_options(tv_flags INTERFACE
  -finput-charset=UTF-8 -fexec-charset=GBK
  -Wall -Wextra $<$<BOOL:${TV_WERROR}>:-Werror>
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)
if(WIN32)
  target_compile_definitions(tv_flags INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
  # One self-contained exe: no mingw runtime DLLs to ship or to find under Wine.
  target_link_options(tv_flags INTERFACE -static -static-libgcc -static-libstdc++)
  # No build time in the PE header: two builds of one commit must give the
  # same bytes, so the header's time stamp stays 0.
  target_link_options(tv_flags INTERFACE -Wl,--no-insert-timestamp)
endif()

# No build folder in what is compiled either: __FILE__ and debug information name the
# sources relative to the source tree ("./app/...") and generated files
# relative to "build/". The build folder comes last so that it wins where it
# lies inside the source tree. Everything compiled here gets it, GoogleTest too.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")

# A checking build of the platform-free core (tools/test-sanitized.sh):
# AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first report.
option(TV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TV_SANITIZE)
  target_compile_options(tv_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tv_flags INTERFACE -fsanitize=address,undefined)
endif()
