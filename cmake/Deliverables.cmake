# The deliverables: thin targets over the subsystem libraries. A deliverable's composition root
# sits in a folder above every library it composes: the programs' in their own folders
# (center/deliverable/, config/deliverable/, which the libraries leave out), the hook library's
# in deliverables/hook_library/ (its plug-in list and item classes come from the engine and the
# extension above it). The hook library's entry point, hookengine/deliverable/dll_main.cpp,
# is the engine's and also serves its test builds.

# kzremb.dll (32-bit) / kzremb64.dll (64-bit): the hook library.
add_library(${CADRELLE_HOOK_DLL} SHARED
  ${CMAKE_SOURCE_DIR}/hookengine/deliverable/dll_main.cpp
  ${CMAKE_SOURCE_DIR}/deliverables/hook_library/library_plugins.cpp
  ${CMAKE_SOURCE_DIR}/deliverables/hook_library/kzremb.def)
set_target_properties(${CADRELLE_HOOK_DLL} PROPERTIES PREFIX "" OUTPUT_NAME ${CADRELLE_HOOK_DLL})
target_include_directories(${CADRELLE_HOOK_DLL} PRIVATE ${CMAKE_SOURCE_DIR})
# Sections start on page boundaries in the file, as they do in memory: Wine can then map the
# library's pages into a program as they are touched, where with the linker's default 512-byte
# alignment it copies the whole image in at load (LoadLibrary in a program with a window: 5.0 ms
# before, 4.2 ms after, medians of 15 under Wine 8).
target_link_options(${CADRELLE_HOOK_DLL} PRIVATE -Wl,--file-alignment,0x1000)
# The 32-bit exports are stdcall; the .def names them without decoration.
if(CADRELLE_BITS EQUAL 32)
  target_link_options(${CADRELLE_HOOK_DLL} PRIVATE -Wl,--enable-stdcall-fixup)
endif()
target_link_libraries(${CADRELLE_HOOK_DLL} PRIVATE
  $<TARGET_NAME_IF_EXISTS:extension> hookengine foundation support)
# The center's default skin: the caption buttons take their images from it in processes that
# cannot draw the center's icon handles (Wine keeps icon handles per process).
cadrelle_resource_archive(${CADRELLE_HOOK_DLL} NAME DEFAULTSKIN DIR ${CMAKE_SOURCE_DIR}/resources/skins/DefaultSkin)

# comctl32.dll, shell32.dll, shlwapi.dll, oleaut32.dll and msimg32.dll are bound at their first
# use (cmake/DelayLoad.cmake).
cadrelle_delay_load(${CADRELLE_HOOK_DLL})

# A library loaded into foreign processes may import system DLLs only, and (where they are bound
# on first use) none of those at load: a function of one called anywhere in the library's
# objects, even by code the library never runs, would bring the import back.
set(hook_dll_delayed)
if(NOT CADRELLE_BITS EQUAL 32)
  foreach(dll ${CADRELLE_DELAY_LOADED_DLLS})
    list(APPEND hook_dll_delayed ${dll}.dll)
  endforeach()
endif()
add_test(NAME ${CADRELLE_HOOK_DLL}_imports
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports.sh ${CADRELLE_TRIPLET}-objdump $<TARGET_FILE:${CADRELLE_HOOK_DLL}>
          ${hook_dll_delayed})

# CadrelleCenter.exe: the resident center, in both trees (the 32-bit build is the deliverable;
# the 64-bit build is what tests and `make run` start where 32-bit programs cannot run).
add_executable(CadrelleCenter WIN32 ${CMAKE_SOURCE_DIR}/center/deliverable/center_main.cpp)
cadrelle_resource_script(CadrelleCenter ${CMAKE_SOURCE_DIR}/resources/center.rc)
cadrelle_resource_script(CadrelleCenter ${CMAKE_SOURCE_DIR}/resources/update_dialogs.rc)
target_include_directories(CadrelleCenter PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(CadrelleCenter PRIVATE center)
target_link_options(CadrelleCenter PRIVATE -municode)
cadrelle_resource_archive(CadrelleCenter NAME INIRESOURCE DIR ${CMAKE_SOURCE_DIR}/resources/iniresource)
cadrelle_resource_archive(CadrelleCenter NAME DEFAULTSKIN DIR ${CMAKE_SOURCE_DIR}/resources/skins/DefaultSkin)

# CadrelleConfig.exe: the configuration program, in both trees (the 32-bit build is the
# deliverable; the 64-bit build is what tests and `make run` start).
add_executable(CadrelleConfig WIN32 ${CMAKE_SOURCE_DIR}/config/deliverable/config_main.cpp)
target_include_directories(CadrelleConfig PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(CadrelleConfig PRIVATE config)
target_link_options(CadrelleConfig PRIVATE -municode)
cadrelle_resource_archive(CadrelleConfig NAME INIRESOURCE DIR ${CMAKE_SOURCE_DIR}/resources/iniresource)
cadrelle_resource_archive(CadrelleConfig NAME DEFAULTSKIN DIR ${CMAKE_SOURCE_DIR}/resources/skins/DefaultSkin)
cadrelle_resource_script(CadrelleConfig ${CMAKE_SOURCE_DIR}/resources/config_icons.rc)
cadrelle_resource_script(CadrelleConfig ${CMAKE_SOURCE_DIR}/resources/update_dialogs.rc)
cadrelle_resource_script(CadrelleConfig ${CMAKE_SOURCE_DIR}/resources/find_window.rc)
