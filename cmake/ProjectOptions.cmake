# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two interface targets that every target links PRIVATE: the warnings we hold
# ourselves to, and the options of the build flavour (sanitizers).

add_library(varnelo_warnings INTERFACE)
target_compile_options(varnelo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${VARNELO_WARNINGS_AS_ERRORS}>:-Werror>)

add_library(varnelo_options INTERFACE)
if(VARNELO_SANITIZE)
  if(NOT VARNELO_SANITIZE MATCHES "^(address,undefined|undefined,address|address|undefined|thread)$")
    message(FATAL_ERROR "VARNELO_SANITIZE takes address,undefined or thread, not '${VARNELO_SANITIZE}'")
  endif()
  target_compile_options(varnelo_options INTERFACE
    -fsanitize=${VARNELO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(varnelo_options INTERFACE -fsanitize=${VARNELO_SANITIZE})
endif()

# The leak checker's suppressions go into every program itself, not into the test environment.
if(VARNELO_SANITIZE MATCHES "address")
  target_sources(varnelo_options INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.cpp>")
endif()

# The layers below Qt compute a seeded run and its summary, which must come out the same to the
# last bit natively and in WebAssembly: no a * b + c may become a fused multiply-add in one build
# and stay two roundings in the other (core/portablemath.h has the rest of the story).
add_library(varnelo_plain_double INTERFACE)
target_compile_options(varnelo_plain_double INTERFACE -ffp-contract=off)
