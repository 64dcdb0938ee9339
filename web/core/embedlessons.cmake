# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT, a C++ source holding every data/lessons/*.toml of LESSONS_DIR as bytes, sorted
# by file name, so that the browser's module carries the same lessons as the program:
#   cmake -DLESSONS_DIR=... -DOUTPUT=... -P embedlessons.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB lessons LIST_DIRECTORIES false "${LESSONS_DIR}/*.toml")
list(SORT lessons)
set(body "")
foreach(path IN LISTS lessons)
  get_filename_component(id "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  # Every byte as an escape, so that no text of the file can end or change the literal.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(APPEND body "    {\"${id}\", {\"${escaped}\", ${bytes}}},\n")
endforeach()
list(LENGTH lessons count)
set(source "// Generated from data/lessons by web/core/embedlessons.cmake: do not edit.\n")
string(APPEND source "#include \"embeddedlessons.h\"\n\n")
string(APPEND source "const std::array<EmbeddedLesson, ${count}> embedded_lessons_data = {{\n")
string(APPEND source "${body}}};\n")
string(APPEND source "const std::span<const EmbeddedLesson> embedded_lessons = embedded_lessons_data;\n")
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
