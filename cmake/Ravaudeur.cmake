# Helpers shared by the folders' CMakeLists.txt.

# Sources of a folder tree, found again at every build so that adding a file needs no CMake edit.
# Files named main.cpp are left to the executables.
function(ravaudeur_sources var dossier)
  file(GLOB_RECURSE fichiers CONFIGURE_DEPENDS
    ${dossier}/*.cpp ${dossier}/*.c ${dossier}/*.h ${dossier}/*.qrc)
  list(FILTER fichiers EXCLUDE REGEX "/main\\.cpp$")
  set(${var} ${fichiers} PARENT_SCOPE)
endfunction()

# A static library of the given folder; an interface library while the folder has no code yet,
# so that the floors can already be stated by the targets that link to it.
function(ravaudeur_bibliotheque nom dossier)
  ravaudeur_sources(sources ${dossier})
  set(code ${sources})
  list(FILTER code INCLUDE REGEX "\\.(cpp|c)$")
  if(code)
    add_library(${nom} STATIC ${sources})
    target_include_directories(${nom} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${nom} INTERFACE)
    target_include_directories(${nom} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# One GoogleTest executable from a folder tree of tests; each test becomes a CTest test.
# Sources under a "pilotes/" folder are small driver programs (one process per scenario) and under
# "fixtures/" test data: both stay out of the test executable. Each pilotes/<name>.cpp becomes an
# executable linked to the library under test, whose path the tests get as the macro <NAME>
# (pilote_routines_ping.cpp: PILOTE_ROUTINES_PING). Every *.cmake file of the tree is included
# after the executables exist, for what a folder's tests need besides.
function(ravaudeur_tests nom dossier)
  ravaudeur_sources(sources ${dossier})
  list(FILTER sources EXCLUDE REGEX "/(pilotes|fixtures)/")
  set(code ${sources})
  list(FILTER code INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT code)
    return()
  endif()
  add_executable(${nom} ${sources})
  target_link_libraries(${nom} PRIVATE GTest::gtest GTest::gtest_main Qt5::Test ${ARGN})
  # gmock only for the executables whose tests include it.
  foreach(source ${sources})
    file(STRINGS ${source} gmock REGEX "#include <gmock/")
    if(gmock)
      target_link_libraries(${nom} PRIVATE GTest::gmock)
      break()
    endif()
  endforeach()
  target_include_directories(${nom} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${nom} PRIVATE RAVAUDEUR_DOSSIER_TESTS="${dossier}")
  gtest_discover_tests(${nom} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${nom}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  file(GLOB_RECURSE pilotes CONFIGURE_DEPENDS ${dossier}/pilotes/*.cpp)
  foreach(pilote ${pilotes})
    get_filename_component(cible ${pilote} NAME_WE)
    add_executable(${cible} ${pilote})
    target_link_libraries(${cible} PRIVATE ${ARGN})
    target_include_directories(${cible} PRIVATE ${PROJECT_SOURCE_DIR})
    add_dependencies(${nom} ${cible})
    string(TOUPPER ${cible} macro)
    target_compile_definitions(${nom} PRIVATE ${macro}="$<TARGET_FILE:${cible}>")
  endforeach()
  file(GLOB_RECURSE fragments CONFIGURE_DEPENDS ${dossier}/*.cmake)
  foreach(fragment ${fragments})
    include(${fragment})
  endforeach()
endfunction()

# Embedded resources of a target, with its gettext catalogs compiled at build time.
#   ravaudeur_catalogues(<cible> <bundle> CATALOGUES <fichier.po>... [NOMS <nom>...] [QRC <modele.qrc.in>])
# Each <nom>.po is checked and compiled by msgfmt into <build folder>/<bundle>/fichiers/<nom>.mo;
# NOMS, one per catalog, gives the .mo files other names (one source, embedded twice).
# Without QRC, a resource file listing the catalogs as ":/fichiers/<nom>.mo" is written there;
# with QRC, the template is configured (@ONLY) with @DOSSIER_CATALOGUES@ (the folder of the .mo
# files), @DOSSIER_MODELE@ (the template's own folder) and @DOSSIER_TRADUCTIONS_QT@ (Qt's .qm
# files). rcc compiles the result into the target as the bundle <bundle>. A static library drops
# a registration that nothing references: its code calls Q_INIT_RESOURCE(<bundle>).
function(ravaudeur_catalogues cible bundle)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "QRC" "CATALOGUES;NOMS")
  set(dossier ${CMAKE_CURRENT_BINARY_DIR}/${bundle})
  set(DOSSIER_CATALOGUES ${dossier}/fichiers)
  file(MAKE_DIRECTORY ${DOSSIER_CATALOGUES})
  set(catalogues "")
  set(entrees "")
  foreach(po ${arg_CATALOGUES})
    get_filename_component(po ${po} ABSOLUTE)
    if(arg_NOMS)
      list(POP_FRONT arg_NOMS nom)
    else()
      get_filename_component(nom ${po} NAME_WE)
    endif()
    set(mo ${DOSSIER_CATALOGUES}/${nom}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${MSGFMT_EXECUTABLE} --check --output-file=${mo} ${po}
      DEPENDS ${po}
      COMMENT "Catalog ${nom}.mo"
      VERBATIM)
    list(APPEND catalogues ${mo})
    string(APPEND entrees "    <file alias=\"fichiers/${nom}.mo\">${mo}</file>\n")
  endforeach()

  set(qrc ${dossier}/${bundle}.qrc)
  if(arg_QRC)
    get_filename_component(modele ${arg_QRC} ABSOLUTE)
    get_filename_component(DOSSIER_MODELE ${modele} DIRECTORY)
    ravaudeur_dossier_traductions_qt(DOSSIER_TRADUCTIONS_QT)
    configure_file(${modele} ${qrc} @ONLY)
  else()
    file(CONFIGURE OUTPUT ${qrc}
      CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${entrees}  </qresource>\n</RCC>\n"
      @ONLY)
  endif()

  set(cpp ${dossier}/qrc_${bundle}.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND Qt5::rcc --name ${bundle} --compress-algo zlib --depfile ${cpp}.d --output ${cpp} ${qrc}
    DEPENDS ${qrc} ${catalogues}
    DEPFILE ${cpp}.d
    COMMENT "Resource bundle ${bundle}"
    VERBATIM)
  set_source_files_properties(${cpp} PROPERTIES GENERATED TRUE SKIP_AUTOGEN ON)
  target_sources(${cible} PRIVATE ${cpp})
endfunction()

# The folder of Qt's own translations (Debian's qttranslations5-l10n).
function(ravaudeur_dossier_traductions_qt var)
  if(NOT RAVAUDEUR_DOSSIER_TRADUCTIONS_QT)
    find_path(RAVAUDEUR_DOSSIER_TRADUCTIONS_QT qtbase_fr.qm
      PATHS /usr/share/qt5/translations
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT RAVAUDEUR_DOSSIER_TRADUCTIONS_QT)
      message(FATAL_ERROR "Qt's French translations are missing: install qttranslations5-l10n")
    endif()
  endif()
  set(${var} ${RAVAUDEUR_DOSSIER_TRADUCTIONS_QT} PARENT_SCOPE)
endfunction()
