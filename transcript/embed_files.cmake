# cmake -DOUTPUT=FILE.h -DNAMES="name;..." -DFILES="path;..." [-DLAYOUTS="program;..."] -P embed_files.cmake
# Writes a header holding each file's bytes as an array called by its name, so
# that the tool carries them and reads nothing from the source tree when it runs.
# With LAYOUTS, also kLayouts: each program's name with its array kLayout_NAME.
set(header "// Made by the build from files of the source tree; edit those instead.\n#pragma once\n\n")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} path)
  file(READ "${path}" bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
         bytes "${bytes}")
  string(APPEND header "inline constexpr unsigned char ${name}[${size} + 1] = {\n${bytes}0};\n\n")
endforeach()
if(LAYOUTS)
  string(APPEND header "struct EmbeddedLayout {\n  const char* program;\n  const unsigned char* script;\n  unsigned long size;\n};\n\n")
  string(APPEND header "inline constexpr EmbeddedLayout kLayouts[] = {\n")
  foreach(program IN LISTS LAYOUTS)
    string(APPEND header "    {\"${program}\", kLayout_${program}, sizeof kLayout_${program} - 1},\n")
  endforeach()
  string(APPEND header "};\n")
endif()
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
