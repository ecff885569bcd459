# The hook libraries (the deliverable and its test builds) bind comctl32.dll when they first use
# an image list, not when a program loads them: most programs never show the library's images,
# and under Wine loading comctl32 is the dearest of the library's imports (about 17 ms of a
# program's start). A delay-import library made from cmake/delayload/comctl32.def is linked
# whole, so its entries take the place of the plain imports that the subsystem libraries would
# pull from libcomctl32.a; mingw's delayimp binds them on the first call.
#
# Only in the 64-bit tree: the 32-bit delay-import thunks that dlltool makes left the 32-bit
# builds' comctl32 calls unbound (the tool tips and image lists of the edge icon and the caption
# buttons never came), so the 32-bit builds keep the plain import.
function(cadrelle_delay_load_comctl32 target)
  if(CADRELLE_BITS EQUAL 32)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  set(def ${dir}/comctl32.def)
  set(lib ${dir}/libcomctl32_delay.a)
  set(source ${CMAKE_SOURCE_DIR}/cmake/delayload/comctl32.def)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(NOT CADRELLE_BITS EQUAL 32)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
  endif()
  file(WRITE ${def}.in "${text}")
  configure_file(${def}.in ${def} COPYONLY)
  if(NOT TARGET comctl32_delay)
    add_custom_command(OUTPUT ${lib}
      COMMAND ${CADRELLE_TRIPLET}-dlltool -k --input-def ${def} --dllname comctl32.dll --output-delaylib ${lib}
      DEPENDS ${def})
    add_custom_target(comctl32_delay DEPENDS ${lib})
  endif()
  add_dependencies(${target} comctl32_delay)
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${lib} -Wl,--no-whole-archive delayimp)
endfunction()
