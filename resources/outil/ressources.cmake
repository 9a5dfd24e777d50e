# The tool's own resource bundle "ressources": its two catalogs, the licence texts and images.
# Included from app/CMakeLists.txt, so that the generated sources belong to RavaudeurOutil.
ravaudeur_catalogues(RavaudeurOutil ressources
  QRC ${CMAKE_CURRENT_LIST_DIR}/ressources.qrc.in
  CATALOGUES ${CMAKE_CURRENT_LIST_DIR}/fr.po ${CMAKE_CURRENT_LIST_DIR}/en.po)
