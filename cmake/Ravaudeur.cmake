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
    target_include_directories(${nom} PUBLIC ${dossier})
  else()
    add_library(${nom} INTERFACE)
    target_include_directories(${nom} INTERFACE ${dossier})
  endif()
endfunction()

# One GoogleTest executable from a folder tree of tests; each test becomes a CTest test.
# Sources under a "pilotes/" folder are small driver programs (one process per scenario) and under
# "fixtures/" test data: both stay out of the test executable. Every *.cmake file of the tree is
# included after the executable exists, to add drivers and script-driven tests.
function(ravaudeur_tests nom dossier)
  ravaudeur_sources(sources ${dossier})
  list(FILTER sources EXCLUDE REGEX "/(pilotes|fixtures)/")
  set(code ${sources})
  list(FILTER code INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT code)
    return()
  endif()
  add_executable(${nom} ${sources})
  target_link_libraries(${nom} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Qt5::Test ${ARGN})
  target_include_directories(${nom} PRIVATE ${dossier})
  target_compile_definitions(${nom} PRIVATE RAVAUDEUR_DOSSIER_TESTS="${dossier}")
  gtest_discover_tests(${nom} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${nom}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  file(GLOB_RECURSE fragments CONFIGURE_DEPENDS ${dossier}/*.cmake)
  foreach(fragment ${fragments})
    include(${fragment})
  endforeach()
endfunction()
