# One helper per kind of target. Each rejects arguments it does not know, so a typo in a
# folder's CMakeLists fails the configure step instead of silently dropping a source.

# Designated initialisers that leave fields to their defaults are the house style for copyWith.
# -Wno-subobject-linkage: in unity batches GCC takes each .cpp for a header and then reports
# every lambda held in a coroutine frame; the frame types never leave their translation unit.
set(TIVRO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-subobject-linkage)
if(TIVRO_WERROR)
  list(APPEND TIVRO_WARNINGS -Werror)
endif()
set(TIVRO_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/pch.h)
define_property(GLOBAL PROPERTY TIVRO_APP_PARTS
  BRIEF_DOCS "static libraries linked whole into the app shared library"
  FULL_DOCS "see tivro_add_library(APP_PART)")

function(_tivro_reject_unparsed fn)
  if(ARGN)
    message(FATAL_ERROR "${fn}: unknown arguments: ${ARGN}")
  endif()
endfunction()

# One precompiled header for the whole tree: a header per target cost 120 MB of disk and a
# compile each, for the same few headers. Every target is built with the same flags, so all of
# them can read the one made here.
function(_tivro_flags target)
  target_compile_options(${target} PRIVATE ${TIVRO_WARNINGS})
  # Some pkg-config packages add it; the header must be made with what its readers define.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(TIVRO_ASAN)
    set(sanitizers address,undefined)
  elseif(TIVRO_TSAN)
    set(sanitizers thread)
  else()
    return()
  endif()
  target_link_options(${target} PRIVATE -fsanitize=${sanitizers})
  if(_tivro_instrumented_${target})
    # The sanitizers' instrumentation makes GCC 12 see uninitialised variant members that are not
    # there (std::variant of Qt strings), which -Werror would turn into a failed build.
    target_compile_options(${target} PRIVATE -fsanitize=${sanitizers} -fno-omit-frame-pointer
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  endif()
endfunction()

function(_tivro_pch_target)
  if(TARGET tivro_pch)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/tivro_pch_stub.cpp "// holds the shared precompiled header\n")
  add_library(tivro_pch STATIC ${CMAKE_BINARY_DIR}/tivro_pch_stub.cpp)
  set_target_properties(tivro_pch PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(tivro_pch PRIVATE Qt6::Core)
  target_precompile_headers(tivro_pch PRIVATE ${TIVRO_PCH_HEADER})
  _tivro_instrumented(tivro_pch)
  _tivro_flags(tivro_pch)
endfunction()

# Whether the sanitizer of this build instruments `target`.
macro(_tivro_instrumented target)
  set(_tivro_instrumented_${target} OFF)
  if(TIVRO_ASAN OR TIVRO_TSAN)
    if(NOT TIVRO_SANITIZE_ONLY OR "${target}" IN_LIST TIVRO_SANITIZE_ONLY)
      set(_tivro_instrumented_${target} ON)
    endif()
  endif()
endmacro()

function(_tivro_common target)
  _tivro_pch_target()
  _tivro_instrumented(${target})
  _tivro_flags(${target})
  # The shared header is compiled for the plain targets when only some are instrumented;
  # GCC refuses it under other flags.
  if(NOT TIVRO_SANITIZE_ONLY OR NOT _tivro_instrumented_${target})
    target_precompile_headers(${target} REUSE_FROM tivro_pch)
  endif()
endfunction()

# Each library compiles against its own headers and those of what it depends on, never the whole
# tree: its include root (include_roots/NAME in the build folder) holds a link to each of its
# headers under the path it is included by ("features/backup/data/x.h"). An include across a
# missing dependency does not compile, and cmake/check_layers.py says which dependency it lacks.
set(TIVRO_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)
set(TIVRO_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)
define_property(GLOBAL PROPERTY TIVRO_LAYER_TARGETS
  BRIEF_DOCS "libraries, plug-ins and modules the layer check reads"
  FULL_DOCS "see tivro_check_layers")

function(_tivro_include_root name)
  set(root ${TIVRO_INCLUDE_ROOTS}/${name})
  set(wanted)
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(IS_PREFIX TIVRO_SOURCE_ROOT "${file}" NORMALIZE inside)
    if(NOT inside OR NOT file MATCHES "\\.h$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${TIVRO_SOURCE_ROOT} ${file})
    set(link ${root}/${relative})
    list(APPEND wanted ${link})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(folder ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${file} ${link} SYMBOLIC)
    endif()
  endforeach()
  # A header that moved to another library or went away must not stay reachable from here.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  if(wanted)
    list(REMOVE_ITEM present ${wanted})
  endif()
  if(present)
    file(REMOVE ${present})
  endif()
  file(MAKE_DIRECTORY ${root})
endfunction()

# Where the layer check finds a target: its kind, its layer when its folder does not say it, its
# sources and what it depends on (HEADERS_OF included).
function(_tivro_record_layer target kind layer)
  set_property(GLOBAL APPEND PROPERTY TIVRO_LAYER_TARGETS ${target})
  set_target_properties(${target} PROPERTIES TIVRO_LAYER_KIND ${kind} TIVRO_LAYER "${layer}"
    TIVRO_LAYER_SOURCES "${ARGN}")
endfunction()

# tivro_add_library(NAME [APP_PART] [SHARED] SOURCES ... [GLOB dir...] DEPS ... [PRIVATE_DEPS ...]
#                   [HEADERS_OF lib...] [PUBLIC_INCLUDE dir] [LAYER layer])
#   APP_PART: the library is linked whole into the `app` shared library.
#   GLOB: every .cpp/.h below the named folders (relative to this CMakeLists) is a source.
#   HEADERS_OF: libraries whose headers (inline code only) it includes without linking them.
#   LAYER: its layer when its folder does not name it (cmake/check_layers.py).
function(tivro_add_library name)
  cmake_parse_arguments(A "APP_PART;SHARED" "LAYER;_KIND" "SOURCES;GLOB;DEPS;PRIVATE_DEPS;HEADERS_OF;PUBLIC_INCLUDE" ${ARGN})
  _tivro_reject_unparsed(tivro_add_library ${A_UNPARSED_ARGUMENTS})
  set(sources ${A_SOURCES})
  foreach(dir IN LISTS A_GLOB)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(A_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  _tivro_include_root(${name} ${sources})
  target_include_directories(${name} PUBLIC ${TIVRO_INCLUDE_ROOTS}/${name} ${A_PUBLIC_INCLUDE})
  foreach(lib IN LISTS A_HEADERS_OF)
    target_include_directories(${name} PRIVATE ${TIVRO_INCLUDE_ROOTS}/${lib})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  _tivro_common(${name})
  if(A_APP_PART)
    set_property(GLOBAL APPEND PROPERTY TIVRO_APP_PARTS ${name})
  endif()
  if(NOT A__KIND)
    set(A__KIND library)
  endif()
  set_target_properties(${name} PROPERTIES TIVRO_LAYER_DEPS "${A_DEPS};${A_PRIVATE_DEPS};${A_HEADERS_OF}")
  _tivro_record_layer(${name} ${A__KIND} "${A_LAYER}" ${sources})
endfunction()

# tivro_add_plugin(NAME [SOURCES ...] [GLOB dir...] DEPS ... [HEADERS_OF lib...])
#   A plug-in: the shared library NAME beside the program, linked to `app`, and NAME_static, the
#   same objects as an archive, which tests and benchmarks link with the app's parts instead
#   (tivro_add_test). A dependency `app` is the shared library for NAME and the parts for
#   NAME_static, for linking only: a plug-in compiles against platform's headers
#   (tivro_platform_headers), not the app's.
function(tivro_add_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;DEPS;HEADERS_OF" ${ARGN})
  _tivro_reject_unparsed(tivro_add_plugin ${A_UNPARSED_ARGUMENTS})
  set(static_deps)
  foreach(dep IN LISTS A_DEPS)
    if(dep STREQUAL "app")
      list(APPEND static_deps $<LINK_ONLY:tivro_app_parts>)
    else()
      list(APPEND static_deps ${dep})
    endif()
  endforeach()
  tivro_add_library(${name}_static SOURCES ${A_SOURCES} GLOB ${A_GLOB} DEPS ${static_deps}
    HEADERS_OF ${A_HEADERS_OF} _KIND plugin)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp "// the plug-in is made of its archive's objects\n")
  add_library(${name} SHARED ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp $<TARGET_OBJECTS:${name}_static>)
  # Its moc step would wait for `app` to link, which waits for the export lists that read the
  # plug-in's objects (tivro_finish_app); the archive's target runs moc.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  _tivro_common(${name})
  set_target_properties(${name} PROPERTIES TIVRO_STATIC_TWIN ${name}_static)
  tivro_app_client(${name} ARCHIVES ${name}_static)
endfunction()

# tivro_add_runtime_module(NAME [SOURCES ...] [GLOB dir...] DEPS ... [PRIVATE_DEPS ...])
#   Code that brings large libraries, opened by the program on first use
#   (platform/modules/runtime_module.h): the module libNAME.so beside the plug-ins, exporting
#   only the names of runtime.map in this folder, and NAME_static, the same objects as an
#   archive, which tests and benchmarks link whole in its place. It links nothing of the program:
#   the interface it implements is in platform's headers (tivro_platform_headers).
function(tivro_add_runtime_module name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;DEPS;PRIVATE_DEPS" ${ARGN})
  _tivro_reject_unparsed(tivro_add_runtime_module ${A_UNPARSED_ARGUMENTS})
  tivro_add_library(${name}_static SOURCES ${A_SOURCES} GLOB ${A_GLOB} DEPS ${A_DEPS} PRIVATE_DEPS ${A_PRIVATE_DEPS}
    _KIND runtime_module)
  set_target_properties(${name}_static PROPERTIES AUTOMOC OFF)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp "// the module is made of its archive's objects\n")
  add_library(${name} MODULE ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp $<TARGET_OBJECTS:${name}_static>)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  target_link_libraries(${name} PRIVATE ${A_DEPS} ${A_PRIVATE_DEPS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/runtime.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/runtime.map)
  _tivro_common(${name})
endfunction()

# tivro_link_runtime_module(TARGET MODULE)
#   Executables that link TARGET's archive (tests, benchmarks) get MODULE's code linked in;
#   the `app` library does not, and opens the module instead.
function(tivro_link_runtime_module target module)
  target_link_libraries(${target} INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<LINK_LIBRARY:WHOLE_ARCHIVE,${module}_static>>")
endfunction()

# tivro_app_client(TARGET ARCHIVES lib...)
#   TARGET is a binary of the program linked to `app` (the executable, a plug-in), made of its own
#   objects and of the named static libraries. `app` exports what it uses (tivro_finish_app).
#   TARGET's own sources need AUTOMOC off: moc waits for the linked libraries, and `app` links
#   after the lists are read from TARGET's objects.
function(tivro_app_client target)
  cmake_parse_arguments(A "" "" "ARCHIVES" ${ARGN})
  _tivro_reject_unparsed(tivro_app_client ${A_UNPARSED_ARGUMENTS})
  set_property(GLOBAL APPEND PROPERTY TIVRO_APP_CLIENTS ${target})
  set_target_properties(${target} PROPERTIES TIVRO_CLIENT_ARCHIVES "${A_ARCHIVES}")
endfunction()

# The application library: the objects of every part registered as APP_PART. The parts'
# archives are linked too, only for their own dependencies; every symbol they hold is already
# defined by the objects, so the linker takes nothing from them twice.
#
# Each shared library of the program exports only the names another binary of the program uses
# (cmake/export_lists.py writes the lists from the objects at every build): about 45,000
# exported names made the dynamic linker a sixth of the program's first second. Nothing is
# marked in the sources; a name that starts to cross a boundary is exported by the next build.
# Tests and benchmarks use the internal names, so they link the parts' archives
# (`tivro_app_parts`) and the plug-ins' (tivro_add_plugin), never the shared libraries.
function(tivro_finish_app)
  get_property(parts GLOBAL PROPERTY TIVRO_APP_PARTS)
  file(WRITE ${CMAKE_BINARY_DIR}/app_stub.cpp "// the app library is made of its parts\n")
  set(objects)
  foreach(part IN LISTS parts)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()
  # What compiling against the app needs, without linking it: the headers of every part.
  add_library(tivro_app_headers INTERFACE)
  foreach(part IN LISTS parts)
    target_include_directories(tivro_app_headers INTERFACE ${TIVRO_INCLUDE_ROOTS}/${part})
  endforeach()
  target_link_libraries(tivro_app_headers INTERFACE Qt6::Widgets Qt6::Network QCoro6::Core nlohmann_json::nlohmann_json)
  add_library(app SHARED ${CMAKE_BINARY_DIR}/app_stub.cpp ${objects})
  target_link_libraries(app PRIVATE ${parts})
  target_link_libraries(app INTERFACE tivro_app_headers)
  # Calls between the library's own functions are bound when it is linked, not looked up by name
  # in every one of the ~250 libraries a process loads each time it starts (a test process spent
  # half of its start there).
  target_link_options(app PRIVATE -Wl,-Bsymbolic-functions)
  # The app's code for binaries that link it statically: tests and benchmarks.
  add_library(tivro_app_parts INTERFACE)
  target_link_libraries(tivro_app_parts INTERFACE ${parts} tivro_app_headers)

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${CMAKE_BINARY_DIR}/exports)
  set(modules --module app version-script ${dir}/app.map)
  set(inputs)
  foreach(part IN LISTS parts)
    list(APPEND modules $<TARGET_FILE:${part}>)
    list(APPEND inputs $<TARGET_FILE:${part}>)
  endforeach()
  set(lists ${dir}/app.map)
  target_link_options(app PRIVATE -Wl,--version-script=${dir}/app.map)
  set_property(TARGET app APPEND PROPERTY LINK_DEPENDS ${dir}/app.map)
  get_property(clients GLOBAL PROPERTY TIVRO_APP_CLIENTS)
  foreach(client IN LISTS clients)
    get_target_property(type ${client} TYPE)
    get_target_property(archives ${client} TIVRO_CLIENT_ARCHIVES)
    set(files)
    if(type STREQUAL "EXECUTABLE")
      # An executable exports nothing unless it is listed.
      set(kind dynamic-list)
      set(option -Wl,--dynamic-list=${dir}/${client}.list)
      set(list ${dir}/${client}.list)
      list(APPEND files $<TARGET_OBJECTS:${client}>)
    else()
      set(kind version-script)
      set(list ${dir}/${client}.map)
      set(option -Wl,--version-script=${list})
    endif()
    foreach(archive IN LISTS archives)
      list(APPEND files $<TARGET_FILE:${archive}>)
    endforeach()
    list(APPEND modules --module ${client} ${kind} ${list} ${files})
    list(APPEND inputs ${files})
    list(APPEND lists ${list})
    target_link_options(${client} PRIVATE ${option})
    set_property(TARGET ${client} APPEND PROPERTY LINK_DEPENDS ${list})
  endforeach()
  # The lists are byproducts rewritten only when they change, so a binary relinks only when what
  # it exports changes.
  add_custom_command(OUTPUT ${dir}/lists.stamp BYPRODUCTS ${lists}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/export_lists.py ${CMAKE_NM} ${dir}/lists.stamp ${modules}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/export_lists.py ${inputs}
    COMMENT "Listing the names the program's binaries export"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(tivro_export_lists ALL DEPENDS ${dir}/lists.stamp)
endfunction()

# Tests and benchmarks link the app's parts and the plug-ins' archives in place of the shared
# libraries: they use internal names the libraries do not export, and a process holds one copy
# of the app's code (one window handle registry) whichever part it reaches it through.
function(_tivro_static_deps out)
  set(deps)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL "app")
      list(APPEND deps tivro_app_parts)
      continue()
    endif()
    if(TARGET ${dep})
      get_target_property(twin ${dep} TIVRO_STATIC_TWIN)
      if(twin)
        list(APPEND deps ${twin})
        continue()
      endif()
    endif()
    list(APPEND deps ${dep})
  endforeach()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

function(tivro_add_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _tivro_reject_unparsed(tivro_add_executable ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  # Its own headers, as a library's are (tivro_add_library).
  _tivro_include_root(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${TIVRO_INCLUDE_ROOTS}/${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  _tivro_common(${name})
endfunction()

# tivro_add_test(NAME SOURCES ... [GLOB dir...] DEPS ... [NEEDS_GUI] [NEEDS_DISPLAY])
#   One executable per subsystem folder, and one CTest test that runs all of its cases.
#   NEEDS_GUI: the shared main creates a QApplication (offscreen) instead of a
#   QGuiApplication-free QCoreApplication.
#   DEPS `app` and the plug-ins link their archives (_tivro_static_deps); the same holds for
#   tivro_add_bench.
#   NEEDS_DISPLAY: a QApplication on a real X display (xcb, with GL): each test process starts
#   a virtual X server of its own (tests/support/test_main_display.cpp). Without Xvfb or GL
#   these tests fail, never skip. Label "display"; they run alone.
#   STARTS_SCREENS: some cases start virtual X servers of their own (tests/support/
#   virtual_x_server.h), and maybe the program on them. Labels "screen" and "programs".
#   STARTS_PROGRAMS: some cases run a heavy program of their own (the program itself, a browser,
#   an office suite). Label "programs".
#   Tests labelled "programs" take turns (one lock): two of them at once on a two-core machine
#   starve each other's children, whose frames and answers the cases wait for.
function(tivro_add_test name)
  cmake_parse_arguments(A "NEEDS_GUI;NEEDS_DISPLAY;STARTS_SCREENS;STARTS_PROGRAMS" "" "SOURCES;GLOB;DEPS" ${ARGN})
  _tivro_reject_unparsed(tivro_add_test ${A_UNPARSED_ARGUMENTS})
  set(sources ${A_SOURCES})
  foreach(dir IN LISTS A_GLOB)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  _tivro_static_deps(deps ${A_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} tivro_test_support GTest::gtest GTest::gmock)
  if(A_NEEDS_DISPLAY)
    target_link_libraries(${name} PRIVATE tivro_test_main_display)
  elseif(A_NEEDS_GUI)
    target_link_libraries(${name} PRIVATE tivro_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE tivro_test_main_core)
  endif()
  _tivro_common(${name})
  # One CTest test per binary: its cases run in one process, one after another, as GoogleTest
  # runs them. A process per case spent most of the test run starting processes (loading ~250
  # libraries and relocating them took five times the cases' own work), and cases sharing a
  # process also show what one leaves running for the next.
  add_test(NAME ${name} COMMAND ${name})
  if(A_NEEDS_DISPLAY)
    # They run alone: the software GL rasteriser misses its frames when the other tests load
    # every core. The process starts a virtual X server of its own.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 LABELS display RUN_SERIAL TRUE)
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    set(labels)
    if(A_STARTS_SCREENS)
      list(APPEND labels screen programs)
    elseif(A_STARTS_PROGRAMS)
      list(APPEND labels programs)
    endif()
    if(labels)
      set_tests_properties(${name} PROPERTIES LABELS "${labels}" RESOURCE_LOCK programs)
    endif()
  endif()
endfunction()

function(tivro_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _tivro_reject_unparsed(tivro_add_bench ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  _tivro_static_deps(deps ${A_DEPS})
  # Like the tests (tivro_test_support), a bench reaches any header of the tree.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${deps} benchmark::benchmark)
  _tivro_common(${name})
endfunction()

# tivro_add_fuzzer(NAME SOURCES ... DEPS ...)
#   A libFuzzer entry point linked against the libraries it reads through, never a list of their
#   sources, so a source added to a library cannot leave it unlinkable. The normal build compiles
#   and links it with a driver that feeds it the files named on its command line (CI runs none);
#   with TIVRO_FUZZ (clang, scripts/fuzz-*) it is linked with libFuzzer.
option(TIVRO_FUZZ "Build the fuzz targets with libFuzzer (needs clang)" OFF)
function(tivro_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _tivro_reject_unparsed(tivro_add_fuzzer ${A_UNPARSED_ARGUMENTS})
  if(NOT TIVRO_FUZZ AND NOT TIVRO_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  _tivro_static_deps(deps ${A_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${deps})
  if(TIVRO_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/fuzz_driver.cpp)
    _tivro_common(${name})
  endif()
endfunction()

# Every folder below `dir` that has a CMakeLists.txt, in name order. Targets may refer to each
# other in any order, so new subsystems need no edit of a central list.
function(tivro_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# The layer check (cmake/check_layers.py): every library, plug-in and runtime module with its
# sources and dependencies goes into layers.json, and configure fails on an include across a
# missing dependency, a dependency cycle, a dependency against the layer order, a plug-in or
# module reaching past platform, non-UI code including a `ui/` header or an over-long file,
# unless cmake/layer_exceptions.txt lists it. The build runs the check again whenever a source
# changes, since an edit that adds an include does not configure again.
function(tivro_check_layers)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_property(targets GLOBAL PROPERTY TIVRO_LAYER_TARGETS)
  get_property(parts GLOBAL PROPERTY TIVRO_APP_PARTS)
  # The name a target is known by in messages: plug-ins and modules by their binary's name.
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TIVRO_LAYER_KIND)
    set(shown ${target})
    if(NOT kind STREQUAL "library")
      string(REGEX REPLACE "_static$" "" shown ${target})
    endif()
    set(_shown_${target} ${shown})
  endforeach()
  set(entries)
  set(all_sources)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TIVRO_LAYER_KIND)
    get_target_property(layer ${target} TIVRO_LAYER)
    get_target_property(sources ${target} TIVRO_LAYER_SOURCES)
    get_target_property(raw_deps ${target} TIVRO_LAYER_DEPS)
    set(deps)
    foreach(dep IN LISTS raw_deps)
      if(dep STREQUAL "tivro_platform_headers")
        list(APPEND deps "\"tivro_platform\"")
      elseif(dep STREQUAL "tivro_app_headers")
        foreach(part IN LISTS parts)
          list(APPEND deps "\"${part}\"")
        endforeach()
      elseif(DEFINED _shown_${dep})
        list(APPEND deps "\"${_shown_${dep}}\"")
      endif()
    endforeach()
    get_target_property(folder ${target} SOURCE_DIR)
    set(files)
    foreach(file IN LISTS sources)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${folder})
      cmake_path(IS_PREFIX TIVRO_SOURCE_ROOT "${file}" NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH relative ${TIVRO_SOURCE_ROOT} ${file})
        list(APPEND files "\"${relative}\"")
        list(APPEND all_sources ${file})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    list(JOIN deps ", " deps)
    list(JOIN files ", " files)
    list(APPEND entries "{\"name\": \"${_shown_${target}}\", \"kind\": \"${kind}\", \"layer\": \"${layer}\",\n  \"deps\": [${deps}],\n  \"sources\": [${files}]}")
  endforeach()
  list(JOIN entries ",\n " entries)
  set(graph ${CMAKE_BINARY_DIR}/layers.json)
  file(CONFIGURE OUTPUT ${graph} CONTENT "{\"targets\": [\n ${entries}\n]}\n" @ONLY)
  set(script ${CMAKE_SOURCE_DIR}/cmake/check_layers.py)
  set(exceptions ${CMAKE_SOURCE_DIR}/cmake/layer_exceptions.txt)
  set(command ${Python3_EXECUTABLE} ${script} --src ${TIVRO_SOURCE_ROOT} --graph ${graph} --exceptions ${exceptions})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${exceptions})
  execute_process(COMMAND ${command} RESULT_VARIABLE failed OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(failed)
    message(FATAL_ERROR "The layer check failed:\n${report}")
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
    COMMAND ${command} --stamp ${CMAKE_BINARY_DIR}/layers.stamp
    DEPENDS ${script} ${exceptions} ${graph} ${all_sources}
    COMMENT "Checking the layers"
    VERBATIM)
  add_custom_target(tivro_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)
endfunction()
