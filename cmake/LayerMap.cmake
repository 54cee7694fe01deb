# The layers of the source tree, lowest first. Code in a folder may include and link only its own
# folder and folders of a lower rank; only the system's own subsystems (the highest rank) also use
# each other. Folders not named here (app/, tools/, tests/) sit on top and may use everything.
set(VESPER_LAYER_RANKS
  engine=0
  versioning=1 dotnet=1 jni=1 tween=1
  sdk=2
  launch=3 resources=3 scripthost=3 platform=3 cardtable=3 uiinput=3)
set(VESPER_LAYER_PEERS_RANK 3)

# Sets ${out} to the rank of `folder`, or to "" for a folder that is no layer.
function(vesper_layer_rank folder out)
  set(rank "")
  foreach(entry IN LISTS VESPER_LAYER_RANKS)
    if(entry MATCHES "^${folder}=([0-9]+)$")
      set(rank "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# Sets ${out} to TRUE when code of layer `from` may use layer `to`.
function(vesper_layer_allows from to out)
  vesper_layer_rank(${from} fromRank)
  vesper_layer_rank(${to} toRank)
  set(allowed TRUE)
  if(NOT fromRank STREQUAL "" AND NOT toRank STREQUAL "" AND NOT from STREQUAL to)
    if(toRank GREATER fromRank)
      set(allowed FALSE)
    elseif(toRank EQUAL fromRank AND NOT fromRank EQUAL VESPER_LAYER_PEERS_RANK)
      set(allowed FALSE)
    endif()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()
