# Drivers of the apply road's tests (one process per scenario), kept beside their tests: each
# pilotes/<name>.cpp becomes an executable linked to the tool, its path the macro <NAME>; the
# library under pilotes/preload/ is loaded into a driver only by the interruption test.
file(GLOB pilotesApplication CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pilotes/*.cpp)
foreach(pilote ${pilotesApplication})
  get_filename_component(cible ${pilote} NAME_WE)
  add_executable(${cible} ${pilote})
  target_link_libraries(${cible} PRIVATE ${ARGN})
  target_include_directories(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/tests/commun)
  add_dependencies(${nom} ${cible})
  string(TOUPPER ${cible} macro)
  target_compile_definitions(${nom} PRIVATE ${macro}="$<TARGET_FILE:${cible}>")
endforeach()
