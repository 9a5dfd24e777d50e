# The dialog library's resource bundle: its two catalogs and the default window icon.
# Included from gui/CMakeLists.txt, so that the generated sources belong to LibOutilsGui.
ravaudeur_catalogues(LibOutilsGui ressourceLibOutilsGui
  QRC ${CMAKE_CURRENT_LIST_DIR}/ressourceLibOutilsGui.qrc.in
  CATALOGUES ${CMAKE_CURRENT_LIST_DIR}/GUIFr.po ${CMAKE_CURRENT_LIST_DIR}/GUIEn.po)
