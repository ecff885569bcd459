# The layering check (scripts/check-layers.sh, docs/build.md "Layers"): every library's and
# deliverable's link line, written when the tree is generated, and one ctest entry that checks
# them with every include of the sources.
get_property(cadrelle_layered_targets GLOBAL PROPERTY CADRELLE_LAYERED_TARGETS)
list(APPEND cadrelle_layered_targets ${CADRELLE_HOOK_DLL} CadrelleCenter CadrelleConfig)
set(cadrelle_link_lines "")
foreach(target ${cadrelle_layered_targets})
  string(APPEND cadrelle_link_lines "${target}|$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>, >\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/link_lines.txt CONTENT "${cadrelle_link_lines}")
add_test(NAME layers${CADRELLE_BITS}
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/layers/link_lines.txt)
# The check's own test: a small tree with slips planted one at a time.
add_test(NAME layers_check_test${CADRELLE_BITS}
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tests/check_layers_test.sh ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
