# cmake -P stage.cmake -DSRC=... -DDEST=... -DTESTDEST=... -DSQLITE3=...
set(EXE_PERMS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(REMOVE_RECURSE ${DEST}/Ostrevane)
file(MAKE_DIRECTORY ${DEST}/Ostrevane/Backend ${DEST}/Ostrevane/Filters)

# Backends: one stand-in under every name the editions use.
foreach(name vusb vusbu vusbl vusbo vdri ddri ddri97 ddri80)
  configure_file(${SRC}/backends/backend.sh ${DEST}/Ostrevane/Backend/${name} COPYONLY
                 FILE_PERMISSIONS ${EXE_PERMS})
endforeach()

# Raster filters: a pass-through under every edition's filter name.
foreach(base rastertoostrevaneZ rastertoostrevaneTs rastertoostrevaneC rastertoostrevaneD
             rastertoostrevaneTe rastertoostrevane rastertoostrevaneI rastertoostrevaneB
             rastertoostrevaneAr rastertoostrevaneDy rastertoostrevaneMo rastertoostrevaneSA
             rastertoostrevaneCI rastertoostrevaneSt rastertoostrevaneCa rastertoostrevaneEs
             rastertoostrevaneBr rastertoostrevaneEpCo rastertoostrevaneBi rastertoostrevaneWa
             rastertoostrevaneRo rastertoostrevaneSei rastertoostrevaneMun)
  configure_file(${SRC}/filters/passthrough.sh ${DEST}/Ostrevane/Filters/${base}P COPYONLY
                 FILE_PERMISSIONS ${EXE_PERMS})
endforeach()
configure_file(${SRC}/filters/passthrough.sh ${DEST}/Ostrevane/Filters/rastertoostrevaneBJ COPYONLY
               FILE_PERMISSIONS ${EXE_PERMS})

configure_file(${SRC}/tools/pdfsplit.sh ${DEST}/pdfsplit COPYONLY FILE_PERMISSIONS ${EXE_PERMS})

# Everything under resources/ is copied as it stands (templates, pictures, icons,
# helper application, libraries), keeping the folder layout.
file(GLOB_RECURSE res RELATIVE ${SRC}/resources ${SRC}/resources/*)
foreach(f ${res})
  get_filename_component(dir ${DEST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${SRC}/resources/${f} DESTINATION ${dir} USE_SOURCE_PERMISSIONS)
endforeach()

# The printer catalogue, built from its SQL script.
file(REMOVE ${DEST}/printersDB)
if(EXISTS ${SRC}/catalogue/printersDB.sql)
  execute_process(COMMAND ${SQLITE3} ${DEST}/printersDB
                  INPUT_FILE ${SRC}/catalogue/printersDB.sql
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "printersDB.sql: ${err}")
  endif()
endif()

# Test-only stand-ins for the private cupsd, never installed: the backend stand-in
# again under each name that testing/test-backends lists (CUPS's own usb and smb,
# the ZSB printers' zcp, and a plain capture backend).
file(REMOVE_RECURSE ${TESTDEST})
file(MAKE_DIRECTORY ${TESTDEST})
file(STRINGS ${SRC}/testing/test-backends testnames REGEX "^[a-z0-9]+$")
foreach(name ${testnames})
  configure_file(${SRC}/backends/backend.sh ${TESTDEST}/${name} COPYONLY
                 FILE_PERMISSIONS ${EXE_PERMS})
endforeach()
