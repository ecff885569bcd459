# The hook libraries (the deliverable and its test builds) bind some system DLLs when they first
# call them, not when a program loads them: the library is loaded into every program, and what
# it imports is loaded into each one's start. comctl32.dll (its image lists) was the dearest
# (about 17 ms of a program's start under Wine); shell32.dll, shlwapi.dll (with shcore.dll),
# oleaut32.dll and msimg32.dll together cost a start 1 to 2 ms more, for a handful of calls that
# only some windows ever make (opening a web page, a folder of the user's, the work area beside
# the taskbar, a non-ASCII wildcard, accessibility values, a gradient). A delay-import library
# made from cmake/delayload/<dll>.def is linked whole, so its entries take the place of the
# plain imports that the subsystem libraries would pull from lib<dll>.a; mingw's delayimp binds
# them on the first call.
#
# Only in the 64-bit tree: the 32-bit delay-import thunks that dlltool makes left the 32-bit
# builds' comctl32 calls unbound (the tool tips and image lists of the edge icon and the caption
# buttons never came), so the 32-bit builds keep the plain imports.
set(CADRELLE_DELAY_LOADED_DLLS comctl32 shell32 shlwapi oleaut32 msimg32)

function(cadrelle_delay_load target)
  if(CADRELLE_BITS EQUAL 32)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  set(libs)
  foreach(dll ${CADRELLE_DELAY_LOADED_DLLS})
    set(def ${dir}/${dll}.def)
    set(lib ${dir}/lib${dll}_delay.a)
    set(source ${CMAKE_SOURCE_DIR}/cmake/delayload/${dll}.def)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
    cadrelle_write_if_changed(${def} "${text}")
    if(NOT TARGET ${dll}_delay)
      add_custom_command(OUTPUT ${lib}
        COMMAND ${CADRELLE_TRIPLET}-dlltool -k --input-def ${def} --dllname ${dll}.dll --output-delaylib ${lib}
        DEPENDS ${def})
      add_custom_target(${dll}_delay DEPENDS ${lib})
    endif()
    add_dependencies(${target} ${dll}_delay)
    list(APPEND libs ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${libs} -Wl,--no-whole-archive delayimp)
endfunction()
