# Libraries preloaded into runs of the tool that must meet an exception (see their source).
foreach(lieu TACHE BOUCLE)
  string(TOLOWER ${lieu} nom)
  add_library(leve_exception_${nom} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/leve_exception/LeveException.cpp)
  target_compile_definitions(leve_exception_${nom} PRIVATE LEVE_${lieu})
  target_link_libraries(leve_exception_${nom} PRIVATE Qt5::Core)
  add_dependencies(test_e2e leve_exception_${nom})
  target_compile_definitions(test_e2e PRIVATE LEVE_EXCEPTION_${lieu}="$<TARGET_FILE:leve_exception_${nom}>")
endforeach()
