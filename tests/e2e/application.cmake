# The apply road's whole-program tests read windows of their own X server (screenshots) and write
# their screenshots into a folder of the build.
target_link_libraries(test_e2e PRIVATE X11::X11)
set(sortiesE2e ${CMAKE_CURRENT_BINARY_DIR}/sorties-e2e)
file(MAKE_DIRECTORY ${sortiesE2e})
target_compile_definitions(test_e2e PRIVATE RAVAUDEUR_SORTIES_E2E="${sortiesE2e}")
