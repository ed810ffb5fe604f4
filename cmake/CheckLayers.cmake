# Refuses an include that runs against the direction of the layers: the core (platform, transport,
# protocol, discovery, batch) never includes a face (app, cli), and each core layer includes only
# itself and the layers below it. Run by the build before the core is compiled.
#   platform  <- transport <- discovery <- batch
#   platform  <- protocol  <- discovery
set(allowed_platform "platform")
set(allowed_transport "platform|transport")
set(allowed_protocol "platform|protocol")
set(allowed_discovery "platform|transport|protocol|discovery")
set(allowed_batch "platform|transport|protocol|discovery|batch")

set(violations "")
foreach(layer platform transport protocol discovery batch)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    # platform/virtual holds the test doubles of the whole core; it may use any core layer.
    if(file MATCHES "/platform/virtual/")
      continue()
    endif()
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
      if(NOT target MATCHES "^(${allowed_${layer}})$")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        string(APPEND violations "\n  ${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "An include runs against the layers (see cmake/CheckLayers.cmake):${violations}")
endif()
