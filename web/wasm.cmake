# The WebAssembly build, included by the top-level CMakeLists.txt under
# emscripten: the C interface compiled to dist/diagrix.js and
# dist/diagrix.wasm, and the npm package and the playground assembled around
# them in web/ of the build folder. One thread, no file system.

# emscripten's C++ library lacks a few of C++20's functions the core uses.
target_compile_options(diagrix_core PRIVATE -include ${PROJECT_SOURCE_DIR}/web/cxx20_shim.h)

add_executable(diagrix_wasm src/driver/library.cc src/driver/options.cc)
target_include_directories(diagrix_wasm PRIVATE include)
target_link_libraries(diagrix_wasm PRIVATE diagrix_core)
set(wasm_exports _diagrix_convert,_diagrix_free,_diagrix_version,_diagrix_api_version,_malloc,_free)
target_link_options(diagrix_wasm PRIVATE
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createDiagrixModule
  -sENVIRONMENT=web,worker -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=${wasm_exports} -sEXPORTED_RUNTIME_METHODS=HEAPU8,HEAPU32
  -sINCOMING_MODULE_JS_API=wasmBinary,locateFile,instantiateWasm)
# Debian's emscripten runs its JavaScript optimiser with node, which finds
# Debian's node modules (acorn) only by NODE_PATH when node itself comes
# from elsewhere.
if(IS_DIRECTORY /usr/share/nodejs)
  set(node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(node_path "$ENV{NODE_PATH}:${node_path}")
  endif()
  set_property(TARGET diagrix_wasm PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=${node_path}")
endif()
set(web_dir ${CMAKE_BINARY_DIR}/web)
set_target_properties(diagrix_wasm PROPERTIES OUTPUT_NAME diagrix SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${web_dir}/dist)

# The package's own files, and the playground with a copy of the package
# inside it, so that its folder alone can be served.
set(web_sources package.json diagrix.mjs diagrix.d.ts README.md)
set(playground_sources index.html playground.css playground.mjs worker.mjs)
file(GLOB example_flows CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.flow)
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(web_outputs)
foreach(f ${web_sources})
  list(APPEND web_outputs ${web_dir}/${f} ${web_dir}/playground/diagrix/${f})
endforeach()
foreach(f ${playground_sources})
  list(APPEND web_outputs ${web_dir}/playground/${f})
endforeach()
add_custom_command(
  OUTPUT ${web_outputs} ${web_dir}/playground/examples.mjs ${web_dir}/playground/diagrix/dist/diagrix.js
         ${web_dir}/playground/diagrix/dist/diagrix.wasm
  COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/web/assemble.mjs ${PROJECT_SOURCE_DIR} ${web_dir}
          ${PROJECT_VERSION}
  DEPENDS diagrix_wasm ${PROJECT_SOURCE_DIR}/web/assemble.mjs ${example_flows}
          ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/diagrix.mjs
          ${PROJECT_SOURCE_DIR}/web/diagrix.d.ts ${PROJECT_SOURCE_DIR}/web/README.md
          ${PROJECT_SOURCE_DIR}/web/playground/index.html
          ${PROJECT_SOURCE_DIR}/web/playground/playground.css
          ${PROJECT_SOURCE_DIR}/web/playground/playground.mjs
          ${PROJECT_SOURCE_DIR}/web/playground/worker.mjs
  COMMENT "Assembling the npm package and the playground in ${web_dir}")
add_custom_target(diagrix_web ALL DEPENDS ${web_outputs} ${web_dir}/playground/examples.mjs)
