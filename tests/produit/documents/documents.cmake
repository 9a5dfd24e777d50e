# The documents driver builds style sheets (it needs the application palette) from fixture sheets
# compiled in as the resource folder ":/Style/".
target_link_libraries(pilote_produit_documents PRIVATE Qt5::Widgets)
target_sources(pilote_produit_documents PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fixtures/styles.qrc)
