# The tool's two catalogs hold the same entries, all translated, and every French message id that
# the tool's code translates through its handle. The code may translate nothing yet: the catalogs
# are then still compared with each other.
add_test(NAME TraductionCatalogues.OutilComplet
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/noyau/traduction/verifie_catalogues.py
    --poignee gLocalePourScribane --memes-ids
    --sources ${PROJECT_SOURCE_DIR}/app
    --po ${PROJECT_SOURCE_DIR}/resources/outil/fr.po
    --po ${PROJECT_SOURCE_DIR}/resources/outil/en.po)
set_tests_properties(TraductionCatalogues.OutilComplet PROPERTIES LABELS ${nom})
