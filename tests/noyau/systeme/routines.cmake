# Driver programs of the system routines' tests: each pilotes/pilote_routines_<x>.cpp becomes an
# executable whose path the tests get as the macro PILOTE_ROUTINES_<X>.
file(GLOB pilotes_routines CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../pilotes/pilote_routines_*.cpp)
foreach(source ${pilotes_routines})
  get_filename_component(cible ${source} NAME_WE)
  add_executable(${cible} ${source})
  target_link_libraries(${cible} PRIVATE LibOutilsNoyau)
  add_dependencies(${nom} ${cible})
  string(REPLACE "pilote_routines_" "" sujet ${cible})
  string(TOUPPER ${sujet} sujet)
  target_compile_definitions(${nom} PRIVATE PILOTE_ROUTINES_${sujet}="$<TARGET_FILE:${cible}>")
endforeach()
