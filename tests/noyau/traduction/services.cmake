# Catalogs of the translation tests, compiled and embedded like the libraries' own.
set(po_tests_services
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/TestServicesFr.po
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/TestServicesEn.po)
ravaudeur_catalogues(${nom} cataloguesTestServices CATALOGUES ${po_tests_services})
if(TARGET pilote_services_traduction)
  ravaudeur_catalogues(pilote_services_traduction cataloguesPiloteServices
    CATALOGUES ${po_tests_services})
endif()

# Every French message id that the core library translates is in both of its catalogs.
set(catalogues_noyau
  --po ${PROJECT_SOURCE_DIR}/resources/noyau/NoyauFr.po
  --po ${PROJECT_SOURCE_DIR}/resources/noyau/NoyauEn.po)
add_test(NAME TraductionCatalogues.NoyauComplet
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourNoyau --sources ${PROJECT_SOURCE_DIR}/core ${catalogues_noyau})
# The check itself fails on a source using an id that the catalogs lack.
add_test(NAME TraductionCatalogues.DetecteUnIdManquant
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourNoyau --sources ${CMAKE_CURRENT_LIST_DIR}/fixtures/code_manquant
    ${catalogues_noyau})
set_tests_properties(TraductionCatalogues.DetecteUnIdManquant PROPERTIES
  PASS_REGULAR_EXPRESSION "NoyauEn.po: missing 'Texte absent des catalogues' in context 'Contexte absent'")
# ... and on an id or plural that is no string literal, which it cannot check.
add_test(NAME TraductionCatalogues.DetecteUnIdIllisible
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourNoyau --sources ${CMAKE_CURRENT_LIST_DIR}/fixtures/code_non_litteral
    ${catalogues_noyau})
set_tests_properties(TraductionCatalogues.DetecteUnIdIllisible PROPERTIES
  PASS_REGULAR_EXPRESSION "Exemple.cpp:7: message id through gLocalePourNoyau is not a string literal.*Exemple.cpp:8: message id")
# ... and on an entry that msgfmt leaves out of the compiled catalog (fuzzy).
add_test(NAME TraductionCatalogues.DetecteUneEntreeFloue
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourNoyau --sources ${CMAKE_CURRENT_LIST_DIR}/fixtures/code_manquant
    --po ${CMAKE_CURRENT_LIST_DIR}/fixtures/catalogue_flou/NoyauFlou.po)
set_tests_properties(TraductionCatalogues.DetecteUneEntreeFloue PROPERTIES
  PASS_REGULAR_EXPRESSION "NoyauFlou.po: missing 'français', used at")
# ... and reads the context of a plural call past its count.
add_test(NAME TraductionCatalogues.LitLeContexteDUnPluriel
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourNoyau --sources ${CMAKE_CURRENT_LIST_DIR}/fixtures/code_pluriel ${catalogues_noyau})
set_tests_properties(TraductionCatalogues.LitLeContexteDUnPluriel PROPERTIES
  PASS_REGULAR_EXPRESSION "missing 'un fichier' \\(plural '\\{1\\} fichiers'\\) in context 'Contexte pluriel'")
set_tests_properties(TraductionCatalogues.NoyauComplet TraductionCatalogues.DetecteUnIdManquant
  TraductionCatalogues.DetecteUnIdIllisible TraductionCatalogues.DetecteUneEntreeFloue
  TraductionCatalogues.LitLeContexteDUnPluriel
  PROPERTIES LABELS ${nom})
