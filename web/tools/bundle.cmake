# cmake -DOUTPUT=FILE -DROOT=DIR -DMODULES="a.js;b.js;..." [-DGLOBAL=NAME] -P bundle.cmake
# Puts ES modules of the site together as one classic script, for a page that
# must stand alone (a transcript page, opened from a file): each module becomes
# a function run once, in the order given (a module after those it imports),
# its imports read from the modules before it, its exports returned. With
# GLOBAL, the last module's default export becomes the global variable NAME.
#
# The modules keep to what this reads: imports and exports at the start of a
# line, on one line each, as
#   import { a, b as c } from './x.js';   import x from './x.js';
#   import * as x from './x.js';           export { default } from './x.js';
#   export default ...;                   export function|class|const|let NAME
# A module's imported names are its own copies: a module of the bundle reads
# no "export let" that changes after it ran.
# Without GLOBAL the bundle runs as an async function, a module after another:
# a module may await at its top, and what it fetches with import() the bundle
# answers from its own modules, which then come before it in the list.
cmake_minimum_required(VERSION 3.20)

function(module_key file out)
  file(RELATIVE_PATH key "${ROOT}" "${file}")
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

set(bundle "'use strict';\n// Made by the build from ES modules of the source tree; edit those instead.\n")
if(GLOBAL)
  string(APPEND bundle "var ${GLOBAL} = (() => {\nconst modules = {};\n")
else()
  string(APPEND bundle [[(async () => {
const modules = {};
// import() of a module of the bundle: its path from the importing module's folder.
const bundled = async (folder, path) => {
  const parts = folder ? folder.split('/') : [];
  for (const part of path.split('/')) {
    if (part === '..') parts.pop();
    else if (part !== '.') parts.push(part);
  }
  const key = parts.join('/');
  if (!(key in modules)) throw new Error(`the bundle holds no ${key}`);
  return modules[key];
};
]])
endif()
set(last "")
foreach(file IN LISTS MODULES)
  get_filename_component(file "${file}" ABSOLUTE)
  get_filename_component(folder "${file}" DIRECTORY)
  module_key("${file}" key)
  file(READ "${file}" code)
  set(code "\n${code}")
  set(exports "")
  # Imports, read from the modules before.
  while(code MATCHES "\nimport ([^\n]*) from '([^'\n]*)';")
    set(line "${CMAKE_MATCH_0}")
    set(names "${CMAKE_MATCH_1}")
    get_filename_component(from "${folder}/${CMAKE_MATCH_2}" ABSOLUTE)
    module_key("${from}" from)
    if(names MATCHES "^\\* as ([A-Za-z_$][A-Za-z0-9_$]*)$")
      set(binding "const ${CMAKE_MATCH_1} = modules['${from}'];")
    elseif(names MATCHES "^{")
      string(REPLACE " as " ": " names "${names}")
      set(binding "const ${names} = modules['${from}'];")
    else()
      set(binding "const ${names} = modules['${from}'].default;")
    endif()
    if(NOT bundle MATCHES "modules\\['${from}'\\] = ")
      message(FATAL_ERROR "${key} imports ${from}, which comes after it or not at all")
    endif()
    string(REPLACE "${line}" "\n${binding}" code "${code}")
  endwhile()
  # Exports, returned.
  while(code MATCHES "\nexport { default } from '([^'\n]*)';")
    set(line "${CMAKE_MATCH_0}")
    get_filename_component(from "${folder}/${CMAKE_MATCH_1}" ABSOLUTE)
    module_key("${from}" from)
    string(REPLACE "${line}" "\nconst exportedDefault = modules['${from}'].default;" code "${code}")
    string(APPEND exports " default: exportedDefault,")
  endwhile()
  if(code MATCHES "\nexport default ")
    string(REPLACE "\nexport default " "\nconst exportedDefault = " code "${code}")
    string(APPEND exports " default: exportedDefault,")
  endif()
  while(code MATCHES "\nexport (async function|function|class|const|let) ([A-Za-z_$][A-Za-z0-9_$]*)")
    set(line "${CMAKE_MATCH_0}")
    string(APPEND exports " ${CMAKE_MATCH_2},")
    string(REPLACE "${line}" "\n${CMAKE_MATCH_1} ${CMAKE_MATCH_2}" code "${code}")
  endwhile()
  if(code MATCHES "\n(import|export)[ {]")
    message(FATAL_ERROR "${key}: an import or export this bundle cannot read:${CMAKE_MATCH_0}")
  endif()
  if(GLOBAL)
    if(code MATCHES "[^A-Za-z0-9_$.]import\\(")
      message(FATAL_ERROR "${key}: an import() in a bundle with GLOBAL, which runs at once")
    endif()
    string(APPEND bundle "// ${key}\nmodules['${key}'] = (() => {${code}\nreturn {${exports} };\n})();\n")
  else()
    file(RELATIVE_PATH folder_key "${ROOT}" "${folder}")
    string(REGEX REPLACE "([^A-Za-z0-9_$.])import\\(" "\\1bundled('${folder_key}', " code "${code}")
    string(APPEND bundle "// ${key}\nmodules['${key}'] = await (async () => {${code}\nreturn {${exports} };\n})();\n")
  endif()
  set(last "${key}")
endforeach()
if(GLOBAL)
  string(APPEND bundle "return modules['${last}'].default;\n")
endif()
string(APPEND bundle "})();\n")
file(WRITE "${OUTPUT}.new" "${bundle}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
