# The console for the browser page, included from the top CMakeLists.txt when
# building with emscripten: every program links the web host's choice
# (console_host_web) into a module the page starts; text files are opened in
# the page's directory (hosts/web_files.cc).

# Built for size, the console and every program that links it: on a slow
# network the download is most of a page's start, and -Oz with link-time
# optimisation and the small allocator (emmalloc) make the modules much
# smaller than -O3 and dlmalloc (README, the web edition's figures), while the
# programs stay far quicker than the screen.
# No C++ exceptions either: the programs catch none, and the page cannot catch
# them (emscripten's default), so a throw (std::string's length_error, at()'s
# out_of_range) ends the program as the abort that the library then makes in
# its place does, without the run time's typeinfo and casts.
target_compile_options(console PUBLIC -Oz -flto -fno-exceptions -fno-rtti)
target_link_options(console_host_web INTERFACE -Oz -flto -fno-exceptions)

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
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_BINARY_DIR}/asyncify-remove.txt
  -sMALLOC=emmalloc
  -sINCOMING_MODULE_JS_API=noInitialRun,print,printErr,instantiateWasm
  -sTEXTDECODER=2
)

# What Asyncify leaves as it is. It instruments every function that could be
# on the stack when the page's waits (a key, a pause, opening a file: the
# EM_ASYNC_JS imports of hosts/web_host.cc and web_files.cc) suspend the
# program, and with every indirect call counted as one that might wait, that is
# nearly every function that calls through a pointer and all their callers:
# a quarter of a module's bytes. These never are on the stack at a wait, so
# they and, through them, their callers stay plain:
# - the steps' telling (console/steps.cc and each program's describer, named
#   Tell* and Describe* after the StepDescriber they fill): told between
#   operations, it returns before the next wait begins;
# - the screen's output (PutByte, PutBytes, the Write routines), which never waits;
# - the run's end (a run-time error, the end of the input, the console's
#   finish): it stops the program and never returns to a wait;
# - the C library's streams (a file's bytes are read without waiting, once
#   OpenReadableFile has it open) and exit's handlers;
# - the key codec the page calls between waits (the web_* exports);
# - a special matrix's element and the address its kind's function gives,
#   through a pointer (specmatrix's SpecialElement, and AddressCalculation that
#   its describer writes out).
# A function named here that waited would break the page at that wait: the
# tests type every recorded run of every program through the page, file opens,
# run-time errors and breaks among them. A pattern (* for anything) that a
# module has no function for, as inlining differs between programs, is passed
# over (cmake/link-quietly).
set(asyncify_never_waits
  "steps_internal::*" "MarkStep*" "FlushSteps*" "Tell*" "Describe*"
  "(anonymous namespace)::Tell*" "(anonymous namespace)::Describe*"
  "StepCall::*" "StepTelling::*" "ValueWriter::*"
  "PutByte*" "Write*" "(anonymous namespace)::Write*"
  "RunError*" "EndProgram*" "EndOfInput*" "FinishConsole*" "CheckIo*"
  "fflush" "fputs" "fread" "fclose" "close_file" "cookie*" "__overflow" "__uflow" "__toread" "__towrite"
  "__stdio_*" "__funcs_on_exit" "call" "dynCall_*" "__cxx_global_array_dtor*"
  "std::__2::default_delete*"
  "web_key_*" "web_typed" "web_takes" "web_piped_*" "web_unpiped_*" "PipedKeyDecoder::*"
  "SpecialElement*" "AddressCalculation*"
)
list(JOIN asyncify_never_waits "\n" asyncify_never_waits)
file(CONFIGURE OUTPUT asyncify-remove.txt CONTENT "${asyncify_never_waits}\n")
set_property(TARGET console_host_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/asyncify-remove.txt)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK ${PROJECT_SOURCE_DIR}/cmake/link-quietly)

# Lists every glyph of code page 852, for the font subset the site ships.
# A plain node program, so it takes the code page unit alone.
add_executable(web_glyphs ${PROJECT_SOURCE_DIR}/web/tools/glyphs.cc ${PROJECT_SOURCE_DIR}/console/codepage.cc)
target_include_directories(web_glyphs PRIVATE ${PROJECT_SOURCE_DIR}/console)
target_link_options(web_glyphs PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)

# The terminal tests' probe, for the page tests only (never part of the site):
# it shows the code of every key it is given.
add_executable(web_probe ${PROJECT_SOURCE_DIR}/test_support/probe_main.cc)
target_link_libraries(web_probe PRIVATE console console_host_web)
