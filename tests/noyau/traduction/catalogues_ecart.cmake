# The catalog check, asked to compare catalogs, fails on an id that one of them lacks; an id
# under another context counts as another entry.
add_test(NAME TraductionCatalogues.DetecteUnIdDUnSeulCatalogue
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/verifie_catalogues.py
    --poignee gLocalePourAucun --aucun-appel-permis --memes-ids
    --sources ${CMAKE_CURRENT_LIST_DIR}/fixtures/code_manquant
    --po ${CMAKE_CURRENT_LIST_DIR}/fixtures/catalogues_ecart/EcartFr.po
    --po ${CMAKE_CURRENT_LIST_DIR}/fixtures/catalogues_ecart/EcartEn.po)
set_tests_properties(TraductionCatalogues.DetecteUnIdDUnSeulCatalogue PROPERTIES LABELS ${nom}
  PASS_REGULAR_EXPRESSION "EcartEn.po: lacks 'Texte contextuel' in context 'Contexte A', which [^\n]*EcartFr.po holds.*EcartFr.po: lacks 'Texte contextuel', which [^\n]*EcartEn.po holds.*EcartEn.po: lacks 'Texte du seul catalogue français', which")
