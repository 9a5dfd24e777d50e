# The X11 tests and their drivers talk to the X server through Xlib themselves.
target_link_libraries(${nom} PRIVATE X11::X11)
target_link_libraries(pilote_fenetres_remous PRIVATE X11::X11)
target_link_libraries(pilote_fenetres_avant_plan PRIVATE X11::X11)
