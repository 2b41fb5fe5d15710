# The console for the browser page, included from the top CMakeLists.txt when
# building with emscripten: every program links the web host's choice
# (console_host_web) into a module the page starts; text files are opened in
# the page's directory (hosts/web_files.cc).

# Built for size, the console and every program that links it: on a slow
# network the download is most of a page's start, and -Oz with link-time
# optimisation and the small allocator (emmalloc) make the modules much
# smaller than -O3 and dlmalloc (README, the web edition's figures), while the
# programs stay far quicker than the screen.
target_compile_options(console PUBLIC -Oz -flto)
target_link_options(console_host_web INTERFACE -Oz -flto)

# Each program is an ES module factory (NAME.js beside NAME.wasm). The page calls
# main itself, so that it sees main's return as well as exit(); waits unwind
# into the page through Asyncify, so the site needs no special server headers.
target_link_options(console_host_web INTERFACE
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createProgram
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=1
  -sASYNCIFY=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_exit,_web_key_names,_web_key_down,_web_typed,_web_takes,_web_piped_length,_web_piped_byte,_web_unpiped_clear,_web_unpiped_add,_web_unpiped_decode,_web_unpiped_key
  -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8
  -sASYNCIFY_STACK_SIZE=16384
  -sMALLOC=emmalloc
  -sINCOMING_MODULE_JS_API=noInitialRun,print,printErr,instantiateWasm
  -sTEXTDECODER=2
)

# Lists every glyph of code page 852, for the font subset the site ships.
# A plain node program, so it takes the code page unit alone.
add_executable(web_glyphs ${PROJECT_SOURCE_DIR}/web/tools/glyphs.cc ${PROJECT_SOURCE_DIR}/console/codepage.cc)
target_include_directories(web_glyphs PRIVATE ${PROJECT_SOURCE_DIR}/console)
target_link_options(web_glyphs PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)

# The terminal tests' probe, for the page tests only (never part of the site):
# it shows the code of every key it is given.
add_executable(web_probe ${PROJECT_SOURCE_DIR}/test_support/probe_main.cc)
target_link_libraries(web_probe PRIVATE console console_host_web)
