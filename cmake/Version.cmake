# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version as a header, varnelo/version.h, for the programs' --version: an interface
# target that the programs link.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/varnelo/version.h @ONLY)
add_library(varnelo_version INTERFACE)
target_include_directories(varnelo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The release day as seconds since 1970, for reproducible dates in generated files (help2man reads
# SOURCE_DATE_EPOCH), and in the RFC 2822 form that a Debian changelog takes.
execute_process(COMMAND date -u -d ${VARNELO_RELEASE_DATE} +%s
                OUTPUT_VARIABLE VARNELO_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -R -d ${VARNELO_RELEASE_DATE}
                OUTPUT_VARIABLE VARNELO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
