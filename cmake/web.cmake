# The core of the web page, built with emscripten (scripts/build-web): the
# layers up to the viewer (not the commands above it) and a unit of entry
# points for the page, linked into velvis-core.js with the WebAssembly inside
# it, so that the page works from any web server and from a file opened on
# disk alike.
#
# The editor's style comes along: the file read as XML (by the fast plain
# reader, and where it gives up by the browser's own XML parser, for the
# page's toolchain has no expat), the editor's rules, and the drawing without
# cairo: the page replays it on its canvas and measures its texts there, in
# the font files the program draws with. explore/ zooms, pans and opens
# subcircuits for the page as for the window.
velvis_layer(velvis_model model)
add_library(velvis_render STATIC src/render/drawing.cpp src/render/font_name.cpp src/render/reach.cpp
            src/render/stroke_placement.cpp)
target_include_directories(velvis_render PUBLIC src)
velvis_layer(velvis_editor editor)
target_link_libraries(velvis_editor PUBLIC velvis_model velvis_render)
velvis_layer(velvis_explore explore)
target_link_libraries(velvis_explore PUBLIC velvis_editor velvis_navigation velvis_platform)

file(GLOB VELVIS_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(velvis_web ${VELVIS_WEB_SOURCES})
target_link_libraries(velvis_web PRIVATE velvis_viewer velvis_explore)
target_compile_options(velvis_web PRIVATE -fno-exceptions)
# A large file is read in blocks, but a big screen needs its memory at once.
target_link_options(velvis_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createVelvisCore -sENVIRONMENT=web -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sFILESYSTEM=0
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_malloc,_free)
set_target_properties(velvis_web PROPERTIES OUTPUT_NAME velvis-core SUFFIX .js)
