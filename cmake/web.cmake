# The core of the web page, built with emscripten (scripts/build-web): the
# layers up to the viewer (not the commands above it) and a unit of entry
# points for the page, linked into velvis-core.js with the WebAssembly inside
# it, so that the page works from any web server and from a file opened on
# disk alike.
file(GLOB VELVIS_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(velvis_web ${VELVIS_WEB_SOURCES})
target_link_libraries(velvis_web PRIVATE velvis_viewer)
target_compile_options(velvis_web PRIVATE -fno-exceptions)
# A large file is read in blocks, but a big screen needs its memory at once.
target_link_options(velvis_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createVelvisCore -sENVIRONMENT=web -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sFILESYSTEM=0
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_malloc,_free)
set_target_properties(velvis_web PROPERTIES OUTPUT_NAME velvis-core SUFFIX .js)
