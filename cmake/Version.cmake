# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version as a header, varnelo/version.h, for the programs' --version: an interface
# target that the programs link.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/varnelo/version.h @ONLY)
add_library(varnelo_version INTERFACE)
target_include_directories(varnelo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

