# The core library's resource bundle: its two catalogs and Qt's French translations.
# Included from core/CMakeLists.txt, so that the generated sources belong to LibOutilsNoyau.
ravaudeur_catalogues(LibOutilsNoyau ressourcesLibOutilsNoyau
  QRC ${CMAKE_CURRENT_LIST_DIR}/ressourcesLibOutilsNoyau.qrc.in
  CATALOGUES ${CMAKE_CURRENT_LIST_DIR}/NoyauFr.po ${CMAKE_CURRENT_LIST_DIR}/NoyauEn.po)
