# The product library's resource bundle: the tool's own two catalogs, compiled from the same
# sources under the library's names. Included from product/CMakeLists.txt, so that the generated
# sources belong to LibOutilsScribane.
ravaudeur_catalogues(LibOutilsScribane ressourcesLibOutilsScribane
  CATALOGUES ${PROJECT_SOURCE_DIR}/resources/outil/fr.po ${PROJECT_SOURCE_DIR}/resources/outil/en.po
  NOMS LibOutilsScribaneFr LibOutilsScribaneEn)
