# The library that the interruption test preloads into its driver (only there): it kills the
# driver's process group at its Nth rename. The test gets its path as PRELOAD_TUE_AU_RENOMMAGE.
add_library(tue_au_renommage SHARED ${CMAKE_CURRENT_LIST_DIR}/pilotes/preload/tue_au_renommage.cpp)
target_link_libraries(tue_au_renommage PRIVATE ${CMAKE_DL_LIBS})
# Never instrumented: a preloaded library must not bring a second sanitizer runtime.
target_compile_options(tue_au_renommage PRIVATE -fno-sanitize=all)
target_link_options(tue_au_renommage PRIVATE -fno-sanitize=all)
add_dependencies(${nom} tue_au_renommage)
target_compile_definitions(${nom} PRIVATE PRELOAD_TUE_AU_RENOMMAGE="$<TARGET_FILE:tue_au_renommage>")

# The product-search driver answers the tool's dialogs itself.
target_link_libraries(pilote_recherche_produit PRIVATE Qt5::Widgets)
