# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The WebAssembly build (the wasm preset, Debian's emscripten): the layers below Qt and their
# GoogleTest programs, run under node. Included by the top-level CMakeLists.txt before any layer.

if(VARNELO_WITH_QT)
  message(FATAL_ERROR "The WebAssembly build has no Qt: configure it with -DVARNELO_WITH_QT=OFF")
endif()

option(VARNELO_WASM_THREADS
       "Build for WebAssembly with threads (SharedArrayBuffer); off for the browser's module" ON)

if(VARNELO_WASM_THREADS)
  # The run has a thread of its own, so the build has threads: every object is built with them
  # (emscripten refuses to mix), main() runs on a worker so that it may block on the run, and the
  # exit code comes back to node. Exceptions are thrown and caught, as natively. Memory is fixed
  # rather than growing, which with threads would slow every access; the tests' runs are small.
  add_compile_options(-pthread -fexceptions)
  add_link_options(-pthread -fexceptions -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=4
                   -sINITIAL_MEMORY=512MB -sENVIRONMENT=node,worker)
else()
  # The browser's module makes no thread: its run is stepped by the page. Exceptions are
  # WebAssembly's own, which cost nothing until one is thrown, where emscripten's JavaScript ones
  # route calls through JavaScript; bulk memory makes a chromosome's copy one instruction instead
  # of a call out to JavaScript for every block of 512 bytes or more. Both are in every browser
  # since 2022. The link optimises across the layers (a tenth to a quarter more generations a
  # second).
  add_compile_options(-fwasm-exceptions -mbulk-memory -flto)
  add_link_options(-fwasm-exceptions -mbulk-memory -flto)
  if(VARNELO_BUILD_TESTS)
    # The GoogleTest programs start runs on threads of their own.
    message(FATAL_ERROR "The tests need threads: configure without threads only with "
                        "-DVARNELO_BUILD_TESTS=OFF (the web preset)")
  endif()
endif()

# Linking runs emscripten's JavaScript optimizer, which needs Debian's acorn module; a node that
# is not Debian's does not look for it there.
if(IS_DIRECTORY /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The objects are optimised as the build type says; at the link, emscripten's whole-program -O3
# would take some forty seconds a test program for little gain, so the link optimises lightly.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O1")

# node 18 and later fetch the .wasm file as a URL unless told not to.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING
    "How the WebAssembly programs are run" FORCE)

# toml++ (header-only here: Debian's library is built for the machine, not for WebAssembly) and
# nlohmann-json from Debian's headers. The toolchain keeps the search inside emscripten's sysroot,
# and /usr/include itself must never be on the include path (its C library headers are glibc's),
# so the two folders are linked into a folder of our own.
find_path(VARNELO_TOMLPLUSPLUS_DIR toml++/toml.h PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(VARNELO_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(varnelo_host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${varnelo_host_headers})
file(CREATE_LINK ${VARNELO_TOMLPLUSPLUS_DIR}/toml++ ${varnelo_host_headers}/toml++ SYMBOLIC)
file(CREATE_LINK ${VARNELO_NLOHMANN_JSON_DIR}/nlohmann ${varnelo_host_headers}/nlohmann SYMBOLIC)

add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_include_directories(tomlplusplus::tomlplusplus SYSTEM INTERFACE ${varnelo_host_headers})
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${varnelo_host_headers})

# GoogleTest from Debian's source, built for WebAssembly alongside the tests.
if(VARNELO_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
