# The house's layers, kept by the compiler. Each library is compiled with a folder of stand-in headers at the
# front of its include path: one for every header its layer may not use, each of them an #error that names the
# rule. Code that reaches past its layer therefore fails to build, with the reason in the message. An include
# written relative to its own file finds the real header before the stand-ins, so every compile of a layer also
# runs through check_includes, which refuses any header the compiler read that has a stand-in in the layer.
#
#   layer      may include the folders                     and the headers of
#   engine     engine
#   platform   engine                                      the back ends, their libraries, the page
#   game       engine Scripts
#   scene      engine Scripts scene
#   host       engine Scripts scene host
#   bot        engine Scripts scene host bot
#   tools      engine Scripts scene host bot tools         the back ends
#   client     engine Scripts scene host app               the window
#   desktop    engine Scripts scene host bot tools app     the window, the back ends
#   web        engine Scripts scene host app web           the window, the back ends
set(TESSERA_LAYERS engine platform game scene host bot tools client desktop web)
set(TESSERA_LAYER_FOLDERS engine Scripts scene host bot tools app web)
set(TESSERA_LAYER_engine engine)
set(TESSERA_LAYER_platform engine BACK_ENDS BACK_END_LIBRARIES WINDOW)
set(TESSERA_LAYER_game engine Scripts)
set(TESSERA_LAYER_scene engine Scripts scene)
set(TESSERA_LAYER_host engine Scripts scene host)
set(TESSERA_LAYER_bot engine Scripts scene host bot)
set(TESSERA_LAYER_tools engine Scripts scene host bot tools BACK_ENDS)
set(TESSERA_LAYER_client engine Scripts scene host app WINDOW)
set(TESSERA_LAYER_desktop engine Scripts scene host bot tools app WINDOW BACK_ENDS)
set(TESSERA_LAYER_web engine Scripts scene host app web WINDOW BACK_ENDS)

# The engine's platform back ends, which only a front end (or the simulator) chooses.
set(TESSERA_BACK_END_HEADERS engine/audio/OpenAlAudioDevice.h engine/store/DataFolderLock.h
                             engine/store/LocalStorageStore.h engine/store/SqliteStore.h)
# The libraries behind the back ends: sound output, downloads, the store file, picture codecs, the page's fetch.
set(TESSERA_BACK_END_LIBRARY_HEADERS AL/al.h AL/alc.h AL/alext.h curl/curl.h sqlite3.h png.h jpeglib.h gif_lib.h
                                     emscripten/fetch.h)
# The window and its drawing.
set(TESSERA_WINDOW_HEADERS GLFW/glfw3.h GLES2/gl2.h GLES3/gl3.h EGL/egl.h emscripten/emscripten.h
                           emscripten/html5.h)

# Where the stand-in headers of a layer are written.
function(tessera_layer_guard_folder layer out)
  set(${out} ${CMAKE_BINARY_DIR}/layers/${layer} PARENT_SCOPE)
endfunction()

function(tessera_write_guard folder header message)
  file(CONFIGURE OUTPUT ${folder}/${header} CONTENT "#error \"${message}\"\n")
endfunction()

# Writes the stand-in headers of `layer`, afresh at every configure so that a changed rule leaves none behind.
function(tessera_write_layer_guards layer)
  set(allowed ${TESSERA_LAYER_${layer}})
  tessera_layer_guard_folder(${layer} guard)
  file(REMOVE_RECURSE ${guard})
  file(MAKE_DIRECTORY ${guard})
  foreach(folder ${TESSERA_LAYER_FOLDERS})
    if(NOT folder IN_LIST allowed)
      file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
      foreach(header ${headers})
        tessera_write_guard(${guard} ${header} "${layer} code may not include ${header}: ${folder}/ sits above it (see CONTRIBUTING.md)")
      endforeach()
    endif()
  endforeach()
  if(NOT BACK_ENDS IN_LIST allowed)
    foreach(header ${TESSERA_BACK_END_HEADERS})
      tessera_write_guard(${guard} ${header} "${layer} code may not include ${header}: a platform back end is the front end's choice (see CONTRIBUTING.md)")
    endforeach()
  endif()
  if(NOT BACK_END_LIBRARIES IN_LIST allowed)
    foreach(header ${TESSERA_BACK_END_LIBRARY_HEADERS})
      tessera_write_guard(${guard} ${header} "${layer} code may not include <${header}>: only the engine's platform back ends use that library (see CONTRIBUTING.md)")
    endforeach()
  endif()
  if(NOT WINDOW IN_LIST allowed)
    foreach(header ${TESSERA_WINDOW_HEADERS})
      tessera_write_guard(${guard} ${header} "${layer} code may not include <${header}>: only the clients know the window (see CONTRIBUTING.md)")
    endforeach()
  endif()
endfunction()

# Puts `target` in `layer`: its sources can then include only what the layer may use.
function(tessera_layer target layer)
  # A global property: projects that take this build in as a subfolder (the benchmarks, the fuzzers) call this too.
  get_property(layers GLOBAL PROPERTY TESSERA_LAYERS)
  if(NOT layer IN_LIST layers)
    message(FATAL_ERROR "tessera_layer: ${layer} is not one of the house's layers")
  endif()
  tessera_layer_guard_folder(${layer} guard)
  target_include_directories(${target} BEFORE PRIVATE ${guard})
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR} DIRECTORY)
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_includes
                                                               ${guard} ${root} ${CMAKE_CXX_COMPILER_LAUNCHER})
endfunction()

# Every layer's stand-ins are written, whichever libraries this build makes, so the layers can be checked alone.
foreach(layer ${TESSERA_LAYERS})
  tessera_write_layer_guards(${layer})
endforeach()
set_property(GLOBAL PROPERTY TESSERA_LAYERS ${TESSERA_LAYERS})
