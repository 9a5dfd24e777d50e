# The dialog library's two catalogs hold the same entries, all translated, and every French
# message id that gui/ translates through its handle.
add_test(NAME TraductionCatalogues.GuiComplet
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/noyau/traduction/verifie_catalogues.py
    --poignee gLocalePourGUI --memes-ids
    --sources ${PROJECT_SOURCE_DIR}/gui
    --po ${PROJECT_SOURCE_DIR}/resources/gui/GUIFr.po
    --po ${PROJECT_SOURCE_DIR}/resources/gui/GUIEn.po)
set_tests_properties(TraductionCatalogues.GuiComplet PROPERTIES LABELS ${nom})
