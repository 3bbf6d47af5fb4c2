# cmake -DSRC=... -DDST=... -P CopyIfMissing.cmake: installs the shipped
# settings file beside the program once; the user's edits are never replaced.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
