# Refuses an include that runs against the direction of the layers: the core (platform, transport,
# protocol, discovery, doctor, batch) never includes a face (app, cli), each core layer includes only
# itself and the layers below it, and the two faces never include each other. A path that climbs out
# of its folder ("../app/Umain.h") would slip past those rules, so no source includes one. Run by the
# build before the core is compiled.
#   platform  <- transport <- discovery <- batch
#   platform  <- protocol  <- discovery
#   discovery <- doctor (batch and doctor know nothing of each other)
#   core <- app (the window),  core <- cli (the command line)
# Every folder below a layer's folder is held to its layer's rule: the implementation folders of the
# systems (platform/posix, linux, win32) and the test doubles (platform/virtual) include platform
# only, as the interfaces they implement are all there.
set(allowed_platform "platform")
set(allowed_transport "platform|transport")
set(allowed_protocol "platform|protocol")
set(allowed_discovery "platform|transport|protocol|discovery")
set(allowed_doctor "platform|transport|protocol|discovery|doctor")
set(allowed_batch "platform|transport|protocol|discovery|batch")
set(refused_app "cli")
set(refused_cli "app")

set(violations "")
function(note_violation file line)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  set(violations "${violations}\n  ${rel}: ${line}" PARENT_SCOPE)
endfunction()

foreach(folder platform transport protocol discovery doctor batch app cli tests fuzz sim)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line ${climbing})
      note_violation("${file}" "${line}")
    endforeach()
    if(NOT DEFINED allowed_${folder} AND NOT DEFINED refused_${folder})
      continue()
    endif()
    set(allowed "${allowed_${folder}}")
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
      if(DEFINED allowed_${folder})
        if(NOT target MATCHES "^(${allowed})$")
          note_violation("${file}" "${line}")
        endif()
      elseif(target MATCHES "^(${refused_${folder}})$")
        note_violation("${file}" "${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "An include runs against the layers (see cmake/CheckLayers.cmake):${violations}")
endif()
