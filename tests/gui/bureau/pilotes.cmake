# The drivers of this folder (ravaudeur_tests builds only those of the tree's top pilotes/):
# the same rule, one executable per source, its path as the macro of its upper-case name.
file(GLOB pilotes_bureau CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pilotes/*.cpp)
foreach(pilote ${pilotes_bureau})
  get_filename_component(cible ${pilote} NAME_WE)
  add_executable(${cible} ${pilote})
  target_link_libraries(${cible} PRIVATE ${ARGN})
  target_include_directories(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/tests/commun)
  add_dependencies(${nom} ${cible})
  string(TOUPPER ${cible} macro)
  target_compile_definitions(${nom} PRIVATE ${macro}="$<TARGET_FILE:${cible}>")
endforeach()
